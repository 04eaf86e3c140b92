// What the program sets up once, before its window: name and fonts.
#pragma once

#include <QString>
#include <functional>

#include "Settings.h"

namespace orrimax::ui {

using editor::SettingsLocation;

// Names the application (the error box's caption) and makes Tahoma
// available where the system lacks it but Wine's copy is installed.
void SetUpApplication();

// The folder of the executable, ending in a separator.
QString ProgramFolder();

// Whether `file` can be written where it is: the existing file opened for
// writing or a new one made beside it, nothing changed. Tried, because
// permissions alone do not tell on Windows (the folder's access list) nor
// for root.
bool CanBeWritten(const QString& file);

// Config.ini beside the program or in the user's configuration folder
// (editor::FindSettingsFile), tried on the disk.
editor::SettingsLocation FindSettingsFile();

}  // namespace orrimax::ui
