#pragma once
// Window mode: the desktop application over the catalogue; returns the exit status.
int RunWindowMode(int& argc, char** argv);
