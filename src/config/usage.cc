// The usage screen: the program's options with the colour parameters in force; the long options
// as the parameter table describes them.
#include "config/usage.h"

#include <sstream>

#include "config/parameter_table.h"

namespace quorix {

// Builds the screen in one stream and returns it; from `config` it reads only the colour formula
// parameters, printed as the -C default, while the long options come from long_option_help() of
// the parameter table, so a parameter row added there shows up here with no change to this
// function.
std::string usage_text(const Config& config) {
  // The first three entries are printed joined by ';' with no spaces: formulas 2, -1 and 4 would
  // print "default 2;-1;4", the same form the -C example shows.
  const auto& rgb = config.map.rgb_formulas;
  // A string stream lets the numbers and the table's help text sit between the literal lines in
  // one chained insertion.
  std::ostringstream text;
  // Each literal carries its own line ends, so a new entry needs its closing "\n" or it runs onto
  // the next one; the "\t\t" line follows the -C default directly, and long_option_help() gets a
  // "\n" after it before the closing line.
  text << "(quorix: see the manual page quorix(1) for every option and file format)\n"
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
       << "  2. the new one with keywords (its first word is  quorix_version: ).\n"
       << "\n  Options overwriting setup in quorix_input_file:\n"
       << "-S               ... optimize size of the output file\n"
       << "-f size          ... relative font size (default 1.0)\n"
       << "-a combination   ... autoscale, combinations allowed are x,y,z,xy,yz,xz,xyz\n"
       << "-i inpfile       ... input 3d data file (at least 3 columns, each scan is\n"
       << "                     separated by a blank line; see examples/)\n"
       << "-o outfile       ... output file, its format chosen by the name's ending:\n"
       << "                     .ps (PostScript), .ps.gz, .pdf, .png, .eps (Ghostscript)\n"
       << "-g x y           ... relative graph sizes -s x y  ... additional shifts\n"
       << "-l               ... log/linear Z axis    -n      ... negative/positive image\n"
       << "-b               ... no boundary          -B      ... black uncovered regions\n"
       << "-r fromline fromscan everynth             -R w  truncation_rod_algorithm width\n"
       << "-X formula4x        -Y formula4y          -Z formula4z\n"
       << "-x xfrom xto        -y yfrom yto          -z zfrom zto\n"
       << "-tx from step to ... ticks on x axis      -ty from step to ... ticks on y axis\n"
       << "-P paper         ... paper: a4, a4l, letter, letterl, dos or dosl\n"
       << "-FL, -FR, -FC    ... flush scans Left (default), Right or Center\n"
       << "-G formula4gray  ... formula for the gray scale transformation\n"
       << "-L labelx labely ... labels for axes (in quotes if each longer than 1 word)\n"
       << "-T title         ... title of the graph (in quotes if longer than 1 word)\n"
       << "-N [N | Y posx posy] write the first two lines of the file as notes at this pos\n"
       << "-K show_n_gray_levels x y  ... relative position wrt graph\n"
       << "-o- ... redirect output to stdout     -w ... wait to Ctrl/C (kill) before close\n"
       << "-o\"|prog\"  ... pipe postscript into prog (e.g. \"-o|gs -\")\n"
       << "-c colormode ... define colour mode (r for rgb, default g for gray)\n"
       << "-C colorparam... parameter for the colour R mode (e.g. 2;-1;4), default " << rgb[0]
       << ';' << rgb[1] << ';' << rgb[2] << '\n'
       << "\t\t Other nice:  3;11;6  23;28;3  3;28;23  30;31;32  33;13;10\n"
       << "\n  Long options:\n"
       << long_option_help() << "\n"
       << "Examples are in examples/ of the distribution.\n";
  // The text is only returned; printing it is left to the caller.
  return text.str();
}

}  // namespace quorix
