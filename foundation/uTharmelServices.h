#pragma once

// Services of the central data module (TdmTharmel, implemented in shell/) that the lower layers call:
// translation, option queries and folders. Lower layers reach them through dmTharmel(); the program
// installs its data module at start-up and tests install a fake (tests/support/FakeTharmelServices.h).

#include <QString>

enum class TOptLocation { optLocation_user = 0, optLocation_AppData = 1, optLocation_App = 2 };

class TTharmelServices {
 public:
  virtual ~TTharmelServices() = default;

  // Translation: Translate looks up "manual_" + id; TranslateNM looks up id as given. Both return the
  // default text when the dictionary has none.
  virtual QString Translate(const QString& id, const QString& defaultText) = 0;
  virtual QString TranslateNM(const QString& id, const QString& defaultText) = 0;

  // Folders, each with a trailing '/'.
  virtual QString ProgramFolder() = 0;
  virtual QString GetOptionsFolder(TOptLocation location, bool forceFolder) = 0;

  // Option file "Vitrel.opt": user, then common, then program-folder copy.
  virtual QString GetConfString(const QString& key, const QString& defaultValue, const QString& section) = 0;
  virtual int GetConfInt(const QString& key, int defaultValue, const QString& section) = 0;
  virtual long double GetConfFloat(const QString& key, const QString& section, long double defaultValue) = 0;
  virtual void SetConfString(const QString& key, const QString& value, const QString& section) = 0;
};

// The installed services, or nullptr when none is installed.
TTharmelServices* dmTharmel();

// Installs the services (not owned); pass nullptr to remove them. Returns the previous ones.
TTharmelServices* SetTharmelServices(TTharmelServices* services);
