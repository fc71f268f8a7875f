// The run: wires configuration, input and rendering; the program's entry.
#include "app/run.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "app/hints.h"
#include "app/progress.h"
#include "config/option_scanner.h"
#include "config/modern.h"
#include "config/setup_file.h"
#include "config/usage.h"
#include "input/autoscale.h"
#include "input/first_lines.h"
#include "input/scan_reader.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "render/converter.h"
#include "render/map.h"
#include "render/page_end.h"
#include "render/page_header.h"
#include "render/prolog.h"
#include "util/failure.h"
#include "util/file_names.h"
#include "util/number_format.h"

namespace quorix {
namespace {

constexpr const char* banner =
    "\nProgram  quorix  (version December 2026) by the quorix developers, everywhere\n";

// Longest part of a data line shown as a note.
constexpr std::size_t note_limit = 254;

// A first argument that begins like an option means that no setup file was given.
bool is_option_word(const std::string& word) {
  return !word.empty() && (word[0] == '-' || word[0] == '/');
}

bool output_is_pipe(const Config& config) {
  return config.output_file && names_output_pipe(*config.output_file);
}

// The stop check between strips: the end of the data, or a key and then Escape at the console.
bool stop_requested(TextReader& reader, bool have_console) {
  if (reader.at_file_end()) return true;
  if (!have_console || platform::keys::poll() < 0) return false;
  return platform::keys::wait() == platform::escape_key;
}

// The previous or the current scan of the buffer as the map sees it.
ScanView previous_view(const ScanBuffer& b, std::size_t count) {
  return {b.previous_x.data(), b.previous_y.data(), b.previous_z.data(),
          b.previous_in_range.data(), count};
}

ScanView current_view(const ScanBuffer& b, std::size_t count) {
  return {b.current_x.data(), b.current_y.data(), b.current_z.data(), b.current_in_range.data(),
          count};
}

}  // namespace

Run::Run(ArgumentList command_line) { config_.command_line = std::move(command_line); }

Run::~Run() = default;

void Run::send_document_to(std::unique_ptr<ByteSink> sink) { test_sink_ = std::move(sink); }

void Run::read_data_from_text(std::string text) { test_data_ = std::move(text); }

void Run::use_config(Config config) {
  config_ = std::move(config);
  configured_ = true;
}

void Run::configure() {
  // The setup file, its option words, then the command line.
  const ArgumentList& args = config_.command_line;
  ArgumentList extra_options;
  setup_given_ = !is_option_word(args[1]);
  // Safe mode holds before the setup file is read: the setup file itself may be a command.
  const bool safe = std::find(args.begin() + 1, args.end(), "--safe") != args.end();
  if (setup_given_ && safe) refuse_command("setup file", args[1], names_input_command(args[1]));
  // The present-day defaults come first, so that the setup file and every option override them.
  if (std::find(args.begin() + 1, args.end(), "--modern") != args.end())
    apply_modern_defaults(config_);
  if (setup_given_) extra_options = read_setup_file(args[1], config_);
  const int next_index = scan_options(config_, extra_options, setup_given_ ? 2 : 1);
  settle_modern_defaults(config_);
  if (config_.safe) {
    if (config_.input_file)
      refuse_command("data source", *config_.input_file, names_input_command(*config_.input_file));
    if (config_.output_file)
      refuse_command("output", *config_.output_file, names_output_pipe(*config_.output_file));
  }

  require_input_file(config_);
  // Megabytes of PostScript on a terminal help nobody; "-o-" still asks for them.
  if (!config_.output_file && !test_sink_ && platform::is_terminal(1))
    fail("No output named and standard output is a terminal: name the document with -o FILE "
         "(-o- writes it to standard output)\n");
  const std::string& name = *config_.input_file;
  if (config_.modern && config_.autoscale.any() && !test_data_ &&
      (name == "-" || names_input_command(name))) {
    // The autoscale pass and the map both read the data: standard input and a command's output
    // are copied once so that figures from a pipe work as from a file.
    data_copy_.make(DataSource::resolve(name));
    config_.data_copy = data_copy_.name();
  }
  const std::string& data = config_.data_copy.value_or(name);
  if (config_.notes_when_text && data != "-" && !names_input_command(data)) {
    // A file can be looked at now and read again; the other sources are looked at in the
    // map's own reader.
    TextReader head;
    head.open(data);
    choose_first_lines(head);
  }
  if (config_.autoscale.any()) {
    // The autoscale pass reads the whole data: an output that cannot be written is reported
    // before that.
    const std::optional<std::string>& output = config_.output_file;
    if (output && *output != "-" && !names_output_pipe(*output) && !platform::can_write(*output))
      fail("Cannot write file " + *output + " !\n");
    const DataRanges ranges = run_autoscale(config_, random_);
    config_.range_x = ranges.x;
    config_.range_y = ranges.y;
    config_.range_z = ranges.z;
    choose_map_form(ranges.points, false);
  } else if (config_.image_when_large && !config_.image_dpi && !test_data_ && data != "-" &&
             !names_input_command(data) && !has_gz_extension(data)) {
    // Without an autoscale pass the points are not counted: a plain file's size tells about how
    // many there are.
    if (const std::optional<std::uint64_t> size = platform::regular_file_size(data)) {
      TextReader head;
      head.open(data);
      choose_map_form(estimate_data_lines(head.peek_text(first_lines_look_ahead), *size), true);
    }
  }
  require_no_leftover(config_.command_line, next_index);
}

// Two lines of text at the data's beginning are notes, one is a heading passed over, and data
// from the first line on are all drawn.
void Run::choose_first_lines(TextReader& reader) {
  const FirstLines first =
      quorix::choose_first_lines(reader.peek_text(first_lines_look_ahead),
                                 config_.columns.columns_to_read);
  config_.notes = first.notes;
  config_.first_line = first.first_line;
  config_.notes_when_text = false;
}

// A large map becomes an image, unless the form was chosen.
void Run::choose_map_form(std::uint64_t points, bool estimated) {
  if (!config_.image_when_large || config_.image_dpi || points <= image_point_threshold) return;
  config_.image_dpi = default_image_dpi;
  std::cerr << "The map has " << (estimated ? "about " : "") << points
            << " points: it is drawn as an image of "
            << default_image_dpi << " dpi (--vector draws it with vectors)\n";
}

// In safe mode a name that would run a command through the shell ends the run before anything
// runs or is opened.
void Run::refuse_command(const char* what, const std::string& name, bool is_command) const {
  if (is_command)
    fail(std::string("Refused in safe mode (--safe): the ") + what + " " + name +
         " would run a command\n");
}

// Writing the document over a file the run reads would destroy it: the data file, which the
// map has yet to read (it would read the empty file the output truncated), or the setup file.
void Run::refuse_output_over_inputs(const std::string* setup_file) const {
  const std::optional<std::string>& output = config_.output_file;
  if (!output || output->empty() || *output == "-" || names_output_pipe(*output)) return;
  const std::string data = config_.input_file.value_or("-");
  const bool data_is_file = data != "-" && !names_input_command(data);
  const char* what = nullptr;
  if (data_is_file && platform::same_regular_file(*output, data))
    what = "data";
  else if (setup_file != nullptr && platform::same_regular_file(*output, *setup_file))
    what = "setup";
  if (what == nullptr) return;
  fail("Cannot write file " + *output + " over the " + what + " file !\n");
}

void Run::open_document() {
  if (test_sink_)
    out_.attach(std::move(test_sink_), OutputKind::file);
  else
    out_.open(config_.output_file, ConversionPage{layout_->paper, config_.dpi});
  std::cerr << "Reading file " << config_.input_file.value_or("(null)") << " and writing ";
  if (config_.color_mode == ColorMode::gray) {
    std::cerr << "gray";
  } else {
    const auto& rgb = config_.rgb_formulas;
    std::cerr << "colour (rgb " << rgb[0] << ';' << rgb[1] << ';' << rgb[2] << ')';
  }
  std::cerr << " file " << config_.output_file.value_or("(null)") << '\n';
  std::cerr.flush();
}

bool Run::execute() {
  if (!configured_) configure();
  layout_ = derive_layout(config_);
  colors_.emplace(config_, *layout_, random_);
  ScanReader scans(config_, reader_, random_);

  refuse_output_over_inputs(setup_given_ ? &config_.command_line[1] : nullptr);
  if (test_data_)
    reader_.open_text(std::move(*test_data_));
  else
    reader_.open(config_.data_copy.value_or(*config_.input_file));
  if (config_.notes_when_text) choose_first_lines(reader_);
  open_document();
  write_prolog(out_, config_, *layout_);
  std::string note_lines[2];
  int notes_read = 0;
  write_page_header(out_, config_, *layout_, [this, &note_lines, &notes_read] {
    std::string line = reader_.read_line_start(note_limit);
    reader_.skip_line();
    if (notes_read < 2) note_lines[notes_read++] = line;
    return line;
  });
  if (notes_read == 2) std::cerr << notes_hint(config_, note_lines[0], note_lines[1]);

  // The map follows unless the data end before its first scan.
  bool map_follows = !reader_.at_file_end();
  if (map_follows) {
    // A viewer on a pipe shows the page's frame while the data are passed over.
    if (output_is_pipe(config_)) out_.flush();
    map_follows = scans.skip_to_first_scan();
  }
  if (map_follows) {
    write_clip_path(out_, config_, *layout_);
    draw_map_from(scans);
  }
  close_map(scans, true);
  return !out_.failed();
}

void Run::draw_map_from(ScanReader& scans) {
  const std::unique_ptr<MapWriter> map = MapWriter::create(config_, *layout_, *colors_, out_);
  map->begin();

  // While the data are typed at the terminal, the key mode would cut them off (a read with
  // nothing typed yet returns at once, which looks like the end of the data) and hide them.
  const bool data_typed = reader_.reads_standard_input() && platform::is_terminal(0);
  const bool have_console = !data_typed && platform::keys::open();
  const bool pipe = output_is_pipe(config_);
  const ScanBuffer& b = scans.buffer();
  // Data from a plain file show how much of it is read; other sources how many bytes.
  const std::string& name = *config_.input_file;
  const std::optional<std::uint64_t> data_size =
      test_data_ || name == "-" || names_input_command(name) || has_gz_extension(name)
          ? std::nullopt
          : platform::regular_file_size(name);
  progress_.emplace(platform::is_terminal(2), data_size, platform::clock_ticks());
  std::size_t np = 0, nc = 0;
  bool at_stop_check = false;
  bool have_previous = false;  // The current run has paired a scan with the one before it.
  bool restart = true;
  try {
    while (restart) {
      restart = false;
      // A run of strips starts with a scan of at least two points.
      bool more = true;
      do {
        more = scans.read_scan(np);
      } while (more && np < 2);
      if (!more) break;
      scans.note_scan_length(np);
      scans.copy_current_to_previous(np);
      scans.mark_in_range(np);
      map->map_current(current_view(b, np));
      scans.copy_current_flags_to_previous(np);
      map->keep_current(np);

      have_previous = false;
      for (;;) {
        if (stop_requested(reader_, have_console)) {
          at_stop_check = true;
          break;
        }
        if (have_previous) {
          np = nc;
          scans.copy_current_to_previous(np);
        }
        have_previous = true;
        more = scans.read_scan(nc);
        if (!more && nc <= 1) break;
        if (nc <= 1) {  // a scan too short to pair: start a new run with the next one
          restart = true;
          break;
        }
        scans.mark_in_range(nc);
        map->map_current(current_view(b, nc));
        scans.note_scan_length(nc);
        bool gave_up = false;
        const bool drawn = map->draw_strip(previous_view(b, np), current_view(b, nc), gave_up);
        if (gave_up) break;
        scans.copy_current_flags_to_previous(nc);
        map->keep_current(nc);
        if (drawn) out_ << "\n";
        if (pipe) out_.flush();
        progress_->update(platform::clock_ticks(), reader_.bytes_consumed(), scans.scans_read());
      }
    }
  } catch (const std::bad_alloc&) {
    // A scan too long for the memory: the document is completed with what was drawn.
    std::cerr << "Not enough memory, sorry.\n";
    map->finish_after_failure();
    close_map(scans, false);
    throw Failure{""};
  }

  // A run of a single scan (the whole data, or the scans after a short one) draws no rods.
  if (at_stop_check && have_previous) map->draw_after_stop(previous_view(b, np), current_view(b, nc));
  map->finish();
}

void Run::close_map(const ScanReader& scans, bool complete) {
  // The console gets its mode back first: the closing may wait for ENTER on it.
  platform::keys::close();
  if (progress_) progress_->erase();
  write_map_end(out_, config_, *layout_, *colors_);

  std::cerr << "Data file has " << static_cast<unsigned long long>(reader_.line_number)
            << " lines and " << scans.scans_read() << " scans, max. nb of pts in one scan "
            << scans.max_scan_points() << "\n"
            << range_hint(scans.range_tally(), config_.autoscale);
  std::cerr.flush();
  reader_.close();

  write_page_end(out_);
  if (out_.is_open()) {
    if (output_is_pipe(config_)) {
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

  if (config_.wait_before_close) {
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
  std::cerr << banner;
  if (argc < 2) {
    std::cerr << usage_text(Config{});
    std::cerr.flush();
    return 0;
  }
  std::optional<Failure> failure;
  bool written = false;
  {
    Run run(ArgumentList(argv, argv + argc));
    try {
      written = run.execute();
    } catch (const Failure& f) {
      // The report comes first, then the run's clean-up flushes the partial document.
      (f.stream == ConsoleStream::out ? std::cout : std::cerr) << f.message;
      failure = f;
    }
  }
  platform::keys::close();
  std::cout.flush();
  std::cerr.flush();
  if (failure) return failure->exit_code;
  std::cerr << elapsed_time_text(platform::clock_ticks() - start) << "Program  quorix - end.\n";
  std::cerr.flush();
  return written ? 0 : 1;
}

}  // namespace quorix
