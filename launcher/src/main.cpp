// launchmde: starts the ".mde" file of its own name in its own folder in the
// runtime and waits for it; a second start raises the running window.
// Takes no arguments.
#include "Module1.h"

int main() { return launcher::Main(); }
