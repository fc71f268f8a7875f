// The run: wires configuration, plan, input and rendering; the program's entry.
#include "app/run.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "app/console_reporter.h"
#include "app/hints.h"
#include "config/option_scanner.h"
#include "config/settle.h"
#include "config/usage.h"
#include "input/first_lines.h"
#include "input/scan_break.h"
#include "input/scan_pairs.h"
#include "input/scan_reader.h"
#include "platform/console.h"
#include "platform/memory_reserve.h"
#include "platform/platform.h"
#include "render/contour_layer.h"
#include "render/converter.h"
#include "render/image_map.h"
#include "render/map.h"
#include "render/page_end.h"
#include "render/page_header.h"
#include "render/prolog.h"
#include "util/failure.h"
#include "util/file_names.h"
#include "util/number_format.h"
#include "util/version.h"

namespace quorix {
namespace {

// Longest part of a data line shown as a note.
constexpr std::size_t note_limit = 254;

// The stop check between strips: the end of the data (a point held over for the next scan is
// data still to come), or a key and then Escape at the console.
bool stop_requested(TextReader& reader, const ScanReader& scans, bool have_console) {
  if (!scans.holds_point() && reader.at_file_end()) return true;
  if (!have_console || platform::keys::poll() < 0) return false;
  return platform::keys::wait() == platform::escape_key;
}

}  // namespace

Run::Run(ArgumentList command_line, Reporter& reporter)
    : reporter_(reporter), command_line_(std::move(command_line)), out_(reporter) {}

Run::Run(Config config, DataSource data, Reporter& reporter)
    : reporter_(reporter), given_data_(std::move(data)), out_(reporter) {
  config_.emplace(std::move(config));
}

Run::~Run() = default;

void Run::send_document_to(std::unique_ptr<ByteSink> sink) { test_sink_ = std::move(sink); }

bool Run::output_is_pipe() const {
  return config_->output.file && names_output_pipe(*config_->output.file);
}

// The configuration, then the plan of what the run derives from it.
void Run::settle() {
  if (!config_) {
    SettledConfig settled = settle_configuration(std::move(command_line_), reporter_);
    setup_file_ = std::move(settled.setup_file);
    leftover_index_ = settled.next_index;
    config_.emplace(std::move(settled.config));
  }
  const Config& config = *config_;
  // A picture form no converter writes is refused before anything is read or written.
  if (config.map.contours.levels && config.map.form == MapForm::rods)
    fail("Contour lines (--contours) are drawn over the grid map, not over rods (-R): leave "
         "out one of them\n");
  if (config.output.file && !test_sink_)
    if (std::optional<std::string> refused = refused_output(*config.output.file)) fail(*refused);
  // Megabytes of PostScript on a terminal help nobody; "-o-" still asks for them.
  if (!config.output.file && !test_sink_ && platform::is_terminal(1))
    fail("No output named and standard output is a terminal: name the document with -o FILE "
         "(-o- writes it to standard output)\n");
  DataSource data = given_data_ ? *given_data_ : DataSource::resolve(*config.data.input_file);
  refuse_output_over_inputs(data);
  // The output file is opened before any data are read (the autoscale pass reads them all).
  if (!test_sink_) out_.prepare(config.output.file);
  plan_.emplace(make_plan(config, std::move(data), random_, reporter_));
  if (leftover_index_ >= 0) require_no_leftover(config.run.command_line, leftover_index_);
}

// Writing the document over a file the run reads would destroy it: the data file, which the
// map has yet to read (it would read the empty file the output truncated), or the setup file.
void Run::refuse_output_over_inputs(const DataSource& data) const {
  const std::optional<std::string>& output = config_->output.file;
  if (!output || output->empty() || *output == "-" || names_output_pipe(*output)) return;
  const char* what = nullptr;
  if (data.is_file() && platform::same_regular_file(*output, data.path()))
    what = "data";
  else if (setup_file_ && platform::same_regular_file(*output, *setup_file_))
    what = "setup";
  if (what == nullptr) return;
  fail("Cannot write file " + *output + " over the " + what + " file !\n");
}

void Run::open_document() {
  const Config& config = *config_;
  if (test_sink_)
    out_.attach(std::move(test_sink_), OutputKind::file);
  else
    out_.open(config.output.file,
              ConversionPage{.paper = layout_->paper, .dpi = config.output.dpi,
                             .crop = config.output.crop, .size = config.output.size});
  std::string colours = "gray";
  if (config.map.palette) {
    colours = "colour (palette " + *config.map.palette + ')';
  } else if (config.map.color_mode != ColorMode::gray) {
    const auto& rgb = config.map.rgb_formulas;
    colours = "colour (rgb " + std::to_string(rgb[0]) + ';' + std::to_string(rgb[1]) + ';' +
              std::to_string(rgb[2]) + ')';
  }
  reporter_.account("Reading file " + config.data.input_file.value_or("(null)") + " and writing " +
                    colours + " file " + config.output.file.value_or("(null)") + '\n');
}

bool Run::execute() {
  settle();
  const Config& config = *config_;
  const RunPlan& plan = *plan_;
  // Until the map's reader has looked, notes that follow the text may be shown.
  layout_ = derive_layout(config, {plan.ranges, !plan.first_lines || plan.first_lines->notes});
  colors_.emplace(config.map, *layout_, random_);
  if (config.map.shade && plan.slopes)
    colors_->light_with(ReliefLighting(*config.map.shade, *plan.slopes, *layout_));

  reader_.open(plan.readable);
  const FirstLines first = plan.first_lines
                               ? *plan.first_lines
                               : choose_first_lines(reader_.peek_text(first_lines_look_ahead),
                                                    config.data.columns.columns_to_read);
  // The picture's memory is asked for before the document is begun.
  // A picture output's map is drawn at the picture's own resolution, which --dpi sets.
  if (plan.image_dpi)
    require_image_memory(*layout_, *plan.image_dpi,
                         !config.map.vector && config.output.file &&
                             is_picture(output_form_of(*config.output.file)),
                         config.map.shade.has_value());
  if (plan.scan_break) {
    scan_break_ = *plan.scan_break;
  } else {
    const std::string_view head = reader_.peek_text(scan_break_look_ahead);
    scan_break_ = resolve_scan_break(config, head, head.size() < scan_break_look_ahead,
                                     first.first_line, reporter_);
  }
  ScanReader scans(config.data, config.scales.log_z, plan.ranges, reader_, random_, scan_break_);
  open_document();
  write_prolog(out_, config.map, config.page.font_scale, config.run.command_line, *layout_);
  std::string note_lines[2];
  int notes_read = 0;
  write_page_header(out_, config.texts, config.axes, *layout_, first.notes,
                    [this, &note_lines, &notes_read] {
                      std::string line = reader_.read_line_start(note_limit);
                      reader_.skip_line();
                      if (notes_read < 2) note_lines[notes_read++] = line;
                      return line;
                    });
  if (notes_read == 2) reporter_.hint(notes_hint(config.data, note_lines[0], note_lines[1]));

  // The map follows unless the data end before its first scan.
  bool map_follows = !reader_.at_file_end();
  if (map_follows) {
    // A viewer on a pipe shows the page's frame while the data are passed over.
    if (output_is_pipe()) out_.flush();
    map_follows = scans.skip_to_first_scan(first.first_line);
  }
  if (map_follows) {
    write_clip_path(out_, config.map.negative, *layout_);
    draw_map_from(scans);
  }
  close_map(scans, true);
  return !out_.failed();
}

void Run::draw_map_from(ScanReader& scans) {
  const std::unique_ptr<MapWriter> map =
      MapWriter::create(config_->map, plan_->image_dpi, *layout_, *colors_, out_, reporter_);
  map->begin();
  if (config_->map.contours.levels) {
    ContourLevelSet levels = contour_level_set(config_->map.contours, *layout_);
    if (levels.too_many)
      reporter_.warning("Too many contour levels: the step of --contours gives more than " +
                        std::to_string(max_contour_levels) + " over the z range; none drawn.\n");
    if (!levels.values.empty())
      contours_ = std::make_unique<ContourLayer>(config_->map.contours, std::move(levels),
                                                 *layout_, config_->map.alignment,
                                                 config_->page.font_scale);
  }

  // While the data are typed at the terminal, the key mode would cut them off (a read with
  // nothing typed yet returns at once, which looks like the end of the data) and hide them.
  const bool data_typed = reader_.reads_standard_input() && platform::is_terminal(0);
  const bool have_console = !data_typed && platform::keys::open();
  const bool pipe = output_is_pipe();
  // Data from a plain file show how much of it is read; other sources how many bytes.
  progress_.emplace(platform::is_terminal(2), plan_->data.plain_file_size(),
                    platform::clock_ticks());
  ScanPairs pairs(scans, [this, &scans, have_console] {
    if (!stop_requested(reader_, scans, have_console)) return false;
    // Stopped at the console with data still to come: the map is as short as it was asked to be.
    stopped_at_console_ = scans.holds_point() || !reader_.at_file_end();
    return true;
  });
  try {
    for (;;) {
      const ScanStep step = pairs.next();
      if (step == ScanStep::end) break;
      if (step == ScanStep::stop) {
        // What no strip has drawn yet: the last scan's rods.
        map->draw_after_stop(pairs.previous(), pairs.current());
        break;
      }
      const ScanView current = pairs.current();
      map->map_current(current);
      if (contours_) contours_->add_scan(current, step == ScanStep::strip);
      if (step == ScanStep::strip) {
        bool gave_up = false;
        const bool drawn = map->draw_strip(pairs.previous(), current, gave_up);
        if (gave_up) break;
        map->keep_current(current.count);
        ++strips_;
        if (drawn) out_ << "\n";
        if (pipe) out_.flush();
        progress_->update(platform::clock_ticks(), reader_.bytes_consumed(), scans.scans_read());
      } else {
        map->start_run(current);
        map->keep_current(current.count);
      }
    }
  } catch (const std::bad_alloc&) {
    // A scan too long for the memory: the document is completed with what was drawn.
    reporter_.warning("Not enough memory, sorry.\n");
    map->finish_after_failure();
    contours_.reset();
    close_map(scans, false);
    throw Failure{""};
  }
  map->finish();
  if (contours_) {
    contours_->finish();
    contours_->write(out_);
  }
}

void Run::close_map(const ScanReader& scans, bool complete) {
  const Config& config = *config_;
  // The console gets its mode back first: the closing may wait for ENTER on it.
  platform::keys::close();
  if (progress_) progress_->erase();
  write_map_end(out_, config, *layout_, *colors_, reporter_);

  reporter_.account(
      "Data file has " + std::to_string(static_cast<unsigned long long>(reader_.line_number)) +
      " lines and " + std::to_string(scans.scans_read()) + " scans, max. nb of pts in one scan " +
      std::to_string(scans.max_scan_points()) + "\n");
  const std::string empty_map =
      stopped_at_console_
          ? std::string()
          : empty_map_hint(
                map_reading(scans, strips_, scan_break_, layout_->missing_color.has_value()),
                config.data, config.scales.autoscale);
  reporter_.hint(empty_map.empty() ? range_hint(scans.range_tally(), config.scales.autoscale)
                                   : empty_map);
  reader_.close();

  write_page_end(out_);
  if (out_.is_open()) {
    if (output_is_pipe()) {
      out_.flush();
      std::cout << "Whole picture drawn. ";
      press_enter_to_continue();
    } else {
      write_showpage(out_);
    }
    out_.close();
    // A file written beside its target replaces it now, before any wait at the console.
    if (complete) out_.commit();
  }

  if (config.run.wait_before_close) {
    std::cerr << "Whole picture drawn. Press <return or Ctrl/C> to continue...\n";
    std::cerr.flush();
    discard_input_line();
  }
}

std::string elapsed_time_text(long long ticks) {
  const double seconds = static_cast<double>(ticks) / 100.0;
  const double minutes = seconds / 60.0;
  return "Elapsed time: " + general_text(seconds, 3) + " s = " + general_text(minutes, 3) +
         " min\n";
}

int program_main(int argc, char** argv) {
  const long long start = platform::clock_ticks();
  std::cerr << "\nProgram  quorix  (version " << release_name
            << ") by the quorix developers, everywhere\n";
  if (!platform::hold_memory_reserve()) {
    std::cerr << "Not enough memory, sorry.\n";  // written as it stands: no text is made
    return 1;
  }
  if (argc < 2) {
    std::cerr << usage_text(Config{});
    std::cerr.flush();
    return 0;
  }
  ConsoleReporter reporter;
  std::optional<int> failed;  // the exit code of a run that failed
  bool written = false;
  // Whatever ends the run early ends it here, with a report: the run is left through its
  // clean-up, which ends the document and removes a file begun beside its target. The reports
  // of the last resort are texts of their own, since there may be no memory for one.
  try {
    Run run(ArgumentList(argv, argv + argc), reporter);
    try {
      written = run.execute();
    } catch (const Failure& f) {
      // The report comes first, then the run's clean-up flushes the partial document.
      (f.stream == ConsoleStream::out ? std::cout : std::cerr) << f.message;
      failed = f.exit_code;
    }
  } catch (const std::bad_alloc&) {
    std::cerr << "Not enough memory, sorry.\n";
    failed = 1;
  } catch (const std::exception& e) {
    std::cerr << "Unexpected failure: " << e.what() << '\n';
    failed = 1;
  }
  platform::keys::close();
  std::cout.flush();
  std::cerr.flush();
  if (failed) return *failed;
  std::cerr << elapsed_time_text(platform::clock_ticks() - start) << "Program  quorix - end.\n";
  std::cerr.flush();
  return written ? 0 : 1;
}

}  // namespace quorix
