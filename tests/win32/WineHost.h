// Whether the test runs under Wine, whose serial devices on a pseudo-terminal lack a few
// things that Windows has: those cases skip with the reason printed.
#pragma once

bool RunningUnderWine();
