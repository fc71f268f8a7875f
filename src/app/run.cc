// The entry and the run sequence.
#include "app/run.h"

#include <iostream>
#include <optional>
#include <string>

#include "input/autoscale.h"
#include "input/scan_reader.h"
#include "config/option_values.h"
#include "config/option_scanner.h"
#include "config/setup_file.h"
#include "config/column_sources.h"
#include "formula/formula.h"
#include "formula/function_table.h"
#include "render/axes.h"
#include "render/page_end.h"
#include "render/color_map.h"
#include "render/page_header.h"
#include "render/layout.h"
#include "render/map.h"
#include "render/prolog.h"
#include "render/document_writer.h"
#include "input/text_reader.h"
#include "platform/console.h"
#include "util/number_format.h"
#include "platform/platform.h"

namespace quorix {
namespace {

constexpr const char* banner =
    "\nProgram  quorix  (version December 2026) by the quorix developers, everywhere\n";

// A first argument that begins like an option means that no setup file was given.
bool is_option_word(const std::string& word) {
  return !word.empty() && (word[0] == '-' || word[0] == '/');
}

// Writing the document over a file the run reads would destroy it: the data file, which the
// map has yet to read (it would read the empty file the output truncated), or the setup file.
void refuse_output_over_inputs(const std::string* setup_file) {
  const std::optional<std::string>& output = settings.output_ps_file;
  if (!output || output->empty() || *output == "-" || (*output)[0] == '|') return;
  const std::string& data = *settings.input_data_file;
  const bool data_is_file = data != "-" && (data.empty() || data[0] != '<');
  const char* what = nullptr;
  if (data_is_file && platform::same_regular_file(*output, data))
    what = "data";
  else if (setup_file != nullptr && platform::same_regular_file(*output, *setup_file))
    what = "setup";
  if (what == nullptr) return;
  std::cerr << "Cannot write file " << *output << " over the " << what << " file !\n";
  exit_program(1);
}

}  // namespace

void reset_run_state() {
  if (ps_out.opened) ps_out.close();
  setup_reader.close();
  settings = Settings{};
  column_spec = ColumnSpec{};
  reset_option_scanner(1);
  formula_error = 0;
  seed_formula_random(1);
  color_mapping = ColorMapping{};
  axes_state = AxesState{};
  ps_out.set_fixed(false);
  ps_out.set_precision(6);
  ps_out.write_problems = 0;
  layout = PageLayout{};
  scan_buffer = ScanBuffer{};
  page_scans = PageScans{};
}

std::string elapsed_time_text(long long ticks) {
  const double seconds = static_cast<double>(ticks) / 100.0;
  const double minutes = seconds / 60.0;
  return "Elapsed time: " + general_text(seconds, 3) + " s = " + general_text(minutes, 3) +
         " min\n";
}

void print_usage(int code) {
  const auto& rgb = settings.color_rgb_param;
  std::cerr << "(quorix developers: see the project's home page for contact and news)\n"
            << "Program to draw a 3d data file as a gray/colour scale map.\n"
            << "\n"
            << "This program is free software, distributed in the hope that it will be useful,\n"
            << "but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY\n"
            << "or FITNESS FOR A PARTICULAR PURPOSE. You may copy and share it freely under\n"
            << "the terms of its licence, which comes with the distribution.\n"
            << "\n\n"
            << "  Usage:   quorix  quorix_input_file [options]\n"
            << "\nThe input file is  quorix.qrx  file compatible (see the distribution).\n"
            << "There are 2 possible formats of *.qrx files, please use the new one now:\n"
            << "  1. the old one (the only format till March 1997), and\n"
            << "  2. the new one with keywords (also written by the graphical front end).\n"
            << "\n  Options overwriting setup in quorix_input_file:\n"
            << "-S               ... optimize size of the output file\n"
            << "-f size          ... relative font size (default 1.0)\n"
            << "-a combination   ... autoscale, combinations allowed are x,y,z,xy,yz,xz,xyz\n"
            << "-i inpfile       ... input 3d data file (at least 3 columns, each scan is\n"
            << "                     separated by a blank line; see the Demo directory)\n"
            << "-o outfile       ... output postscript file\n"
            << "-g x y           ... relative graph sizes -s x y  ... additional shifts\n"
            << "-l               ... log/linear Z axis    -n      ... negative/positive image\n"
            << "-b               ... no boundary          -B      ... black uncovered regions\n"
            << "-r fromline fromscan everynth             -R w  truncation_rod_algorithm width\n"
            << "-X formula4x        -Y formula4y          -Z formula4z\n"
            << "-x xfrom xto        -y yfrom yto          -z zfrom zto\n"
            << "-tx from step to ... ticks on x axis      -ty from step to ... ticks on y axis\n"
            << "-P paper         ... paper can be a4 or a4l or dos or dosl\n"
            << "-FL, -FR, -FC    ... flush scans Left (default), Right or Center\n"
            << "-G formula4gray  ... formula for the gray scale transformation\n"
            << "-L labelx labely ... labels for axes (in quotes if each longer than 1 word)\n"
            << "-T title         ... title of the graph (in quotes if longer than 1 word)\n"
            << "-N [N | Y posx posy] write the first two lines of the file as notes at this pos\n"
            << "-K show_n_gray_levels x y  ... relative position wrt graph\n"
            << "-o- ... redirect output to stdout     -w ... wait to Ctrl/C (kill) before close\n"
            << "-o\"|prog\"  ... pipe postscript into prog (i.e. \"-o|gs -\"); Unix and OS/2 only\n"
            << "-c colormode ... define colour mode (r for rgb, default g for gray)\n"
            << "-C colorparam... parameter for the colour R mode (e.g. 2;-1;4), default " << rgb[0]
            << ';' << rgb[1] << ';' << rgb[2] << '\n'
            << "\t\t Other nice:  3;11;6  23;28;3  3;28;23  30,31,32  33;13;10\n"
            << "\n"
            << "The distribution of the program, with examples, is available from\n"
            << "the quorix home page.\n";
  exit_program(code);
}

bool run() {
  // Configuration: the setup file, its option words, then the command line.
  const ArgumentList& args = settings.command_line;
  ArgumentList extra_options;
  const bool setup_given = !is_option_word(args[1]);
  if (setup_given) {
    reset_option_scanner(2);
    extra_options = read_setup_file(args[1]);
  } else {
    reset_option_scanner(1);
  }
  scan_options(extra_options);

  // Checks and derived values.
  require_input_file();
  if (settings.autoscale.any()) run_autoscale();
  require_no_leftover();
  if (!settings.paper_chosen) {
    std::string paper = "a4l";
    parse_paper(paper);
  }
  derive_layout();
  allocate_buffers();

  // The data file and the document.
  refuse_output_over_inputs(setup_given ? &args[1] : nullptr);
  open_data();
  ps_out.open_output();
  write_prolog();
  if (write_page_header() == HeaderResult::map_follows)
    draw_map();
  else
    close_map();
  return !ps_out.failed();
}

int program_main(int argc, char** argv) {
  const long long start = platform::clock_ticks();
  std::cerr << banner;
  if (argc < 2) print_usage(0);
  settings.command_line.assign(argv, argv + argc);
  const bool written = run();
  std::cerr << elapsed_time_text(platform::clock_ticks() - start) << "Program  quorix - end.\n";
  std::cerr.flush();
  return written ? 0 : 1;
}

}  // namespace quorix
