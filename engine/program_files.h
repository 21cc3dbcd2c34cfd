// Where the program finds the files it ships (the port data DT and the help
// pages) and where it keeps the user's own (VARNOK.INI, shortcut.dat).
//
// A build tree or an unpacked portable copy has everything in one folder:
// the programs with DT and help beside them. An installed program follows
// the file-system layout of the system: the programs in <prefix>/lib/varnokel,
// the architecture-independent data in <prefix>/share/varnokel/{DT,help},
// and the user's files in the user's configuration folder.
#pragma once

#include <string>

#include "platform.h"  // RunningProgramDir

namespace varnokel {

// The folder that holds DT and help for a program in programDir: programDir
// itself when DT is there (a build tree, a portable copy); else
// programDir/../../share/varnokel (written without the dots) when that holds
// DT (an installed program); else programDir, so that a message names the
// place where the data was looked for first.
std::string ProgramDataHome(const std::string& programDir);

// Whether VARNOK.INI and shortcut.dat live beside the program. Only a
// portable folder keeps them there: one that the user can write, whose data
// lie beside the program, and that is not under /usr or /opt (where the
// package manager and local installs put programs, and where root could
// write but must not). Everything else, root included, keeps them in the
// user's configuration folder. A pure rule over the given facts.
bool SettingsBesideProgram(const std::string& programDir, const std::string& dataHome, bool programDirWritable);

}  // namespace varnokel
