/*
 * Hands the number-lottery window to the runtime, which runs the program.
 */
#include "form1.h"
#include "program.h"

int main(int argc, char** argv) { return rt::run(argc, argv, vedovez::kForm1); }
