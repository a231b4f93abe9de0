// Settings the program makes for Qt before the application object exists, each chosen by
// measuring the receive path (docs/performance.md). One that the environment already
// holds is left as the user set it.
#pragma once

void ChooseToolkitSettings();
