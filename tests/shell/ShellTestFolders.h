#pragma once

// A private set of program, common and user folders for a test: the program folder, the XDG configuration
// folders and the user's XDG data folder (desktop file types) point into a temporary directory while the
// object lives.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "udmTharmel.h"

class ShellTestFolders {
 public:
  ShellTestFolders()
      : FOldHome(qgetenv("XDG_CONFIG_HOME")),
        FOldDirs(qgetenv("XDG_CONFIG_DIRS")),
        FOldData(qgetenv("XDG_DATA_HOME")),
        FHadHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
        FHadDirs(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS")),
        FHadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    program = FTemp.path() + "/program/";
    userConfig = FTemp.path() + "/home-config/";
    systemConfig = FTemp.path() + "/etc-xdg/";
    userData = FTemp.path() + "/home-data/";
    QDir().mkpath(program);
    QDir().mkpath(userConfig);
    QDir().mkpath(systemConfig);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig));
    qputenv("XDG_DATA_HOME", QFile::encodeName(userData));
    udmTharmel::SetProgramFolder(program);
  }

  ~ShellTestFolders() {
    udmTharmel::SetProgramFolder(QString());
    if (FHadHome)
      qputenv("XDG_CONFIG_HOME", FOldHome);
    else
      qunsetenv("XDG_CONFIG_HOME");
    if (FHadDirs)
      qputenv("XDG_CONFIG_DIRS", FOldDirs);
    else
      qunsetenv("XDG_CONFIG_DIRS");
    if (FHadData)
      qputenv("XDG_DATA_HOME", FOldData);
    else
      qunsetenv("XDG_DATA_HOME");
  }

  QString userFolder() const { return userConfig + "Vitrel/4/"; }
  QString commonFolder() const { return systemConfig + "Vitrel/4/"; }

  // Writes a file (folders created).
  static void write(const QString& fileName, const QByteArray& content) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
  }
  static QByteArray read(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Removes a file and the copies the program kept of it when it was damaged (".bad", ".bad2", …).
  static void removeWithDamagedCopies(const QString& fileName) {
    QFile::remove(fileName);
    const QFileInfo file(fileName);
    QDir folder = file.dir();
    for (const QString& copy : folder.entryList({file.fileName() + ".bad*"}, QDir::Files))
      folder.remove(copy);
  }

  QString program, userConfig, systemConfig, userData;

 private:
  QTemporaryDir FTemp;
  QByteArray FOldHome, FOldDirs, FOldData;
  bool FHadHome, FHadDirs, FHadData;
};
