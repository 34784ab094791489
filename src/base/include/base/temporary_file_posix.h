// The live temporary file: the one a write has made and not yet renamed into
// place. Should a signal end the program meanwhile, it is removed first.
#pragma once

// Names the live temporary file, or nullptr once there is none. The text
// must stay valid meanwhile. The first file named installs the clean-up,
// run before whatever else the signal would do.
void set_cleanup_file(const char* path);
