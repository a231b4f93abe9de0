// How the window's pixels reach an X server. Called before the application object is made.
#pragma once

// Qt's X11 back end hands painted pixels to the server through shared memory by default,
// and must then wait for the server (a round trip) before it paints again over pixels that
// were just handed over. A list that gains a row at its top every poll tick paints the same
// place every frame, so it would wait every frame: sending the few pixels of a new row over
// the connection costs less. Left alone when the environment already says which to use
// (QT_XCB_NO_MITSHM); nothing changes on other platforms.
void SendImagesOverTheConnection();
