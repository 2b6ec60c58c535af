#pragma once
// Window mode from the windows module, loaded only now. The module is looked for beside the
// executable, then in the installed module folder; the status is the window mode's, or 1 with
// the reason on standard error when the module cannot be loaded.
int RunWindowModeModule(int& argc, char** argv);
