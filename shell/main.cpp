// varnokel: the desktop tide predictor.
#include "startup.h"

int main(int argc, char** argv) { return varnokel::RunProgram(argc, argv); }
