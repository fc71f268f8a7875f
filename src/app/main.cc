// Entry point of quorix.
#include "app/run.h"

int main(int argc, char** argv) { return quorix::program_main(argc, argv); }
