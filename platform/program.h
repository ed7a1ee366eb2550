// The program's own entry, called by each PC once its run-time support has
// started. When it returns, the PC ends the program with exit code 0.
#pragma once

void ProgramMain();
