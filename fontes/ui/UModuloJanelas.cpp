// The entry of the windows module (brimlow-ui): the executable loads this library only in
// window mode, so that console runs never map Qt Gui, Qt Widgets or their libraries. The core
// it uses is the core library the executable already loaded, one copy of every setting and slot.
#include "ui/UWindowMode.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int BrimlowRunWindowMode(int* argc, char** argv)
{
    return RunWindowMode(*argc, argv);
}
