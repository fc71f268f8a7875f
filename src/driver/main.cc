// Entry point of quorix.
#include "driver/run.h"

int main(int argc, char** argv) { return quorix::program_main(argc, argv); }
