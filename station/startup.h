#pragma once

// The station's start-up after the application object: creates the main
// window Form6 (its creation handler enters the program folder and loads
// the settings), the data module DataModule5, connects to data.mdb and
// opens the four datasets. When the connection or a dataset fails, the
// error is shown in the error box and false is returned: the program then
// ends without showing the main window. The main window is not shown here.
bool StartStation();

// Frees the main window and the data module (end of the run, tests).
void StopStation();
