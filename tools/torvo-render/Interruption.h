#pragma once

// From here on, SIGINT (Ctrl-C) and SIGTERM end the run as a shell expects, with exit
// code 130 or 143, after removing the outputs this run had not finished.
void stopCleanlyOnSignals();
