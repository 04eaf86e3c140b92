#include "AppSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTemporaryFile>

// Resources compiled into a static library must be registered by name.
static void InitResources() {
  Q_INIT_RESOURCE(resources);
}

namespace orrimax::ui {

void SetUpApplication() {
  InitResources();
  QCoreApplication::setApplicationName("Orrimax");
  // Only Wine's regular face: its bold one draws no heavier than the
  // regular, while the regular face emboldened by Qt reads as bold.
  const QString wineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
  if (!QFontDatabase::families().contains("Tahoma") && QFile::exists(wineTahoma))
    QFontDatabase::addApplicationFont(wineTahoma);
}

QString ProgramFolder() {
  return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

bool CanBeWritten(const QString& file) {
  QFile existing(file);
  if (existing.exists()) {
    // A file without any write permission is read-only even for root, as
    // the saver treats it.
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (existing.permissions() & anyWrite) &&
           existing.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
  }
  QTemporaryFile probe(QFileInfo(file).absolutePath() + "/Config.XXXXXX");
  return probe.open();
}

SettingsLocation FindSettingsFile() {
  const auto path = [](const QString& text) {
    return std::filesystem::path(text.toStdU16String());
  };
  return editor::FindSettingsFile(
      path(ProgramFolder()),
      path(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)),
      [](const std::filesystem::path& file) {
        return CanBeWritten(QString::fromStdU16String(file.u16string()));
      });
}

}  // namespace orrimax::ui
