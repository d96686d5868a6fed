#pragma once

// What a page shows of its controls, decided without widgets: per control (found by its objectName) whether
// it is visible and whether it is enabled; a control that is not named keeps what it had. The page applies
// the result with ApplyControlStates (uApplyControlStates.h), the tests read it by name.

#include <QMap>
#include <QString>

#include <optional>

struct TControlState {
  std::optional<bool> visible, enabled;
};

class TControlStates {
 public:
  void show(const QString& name, bool visible) { FStates[name].visible = visible; }
  void enable(const QString& name, bool enabled) { FStates[name].enabled = enabled; }
  void showAll(std::initializer_list<const char*> names, bool visible) {
    for (const char* n : names) show(QLatin1String(n), visible);
  }
  void enableAll(std::initializer_list<const char*> names, bool enabled) {
    for (const char* n : names) enable(QLatin1String(n), enabled);
  }
  // The decision for the control; nullopt when the rules leave it alone.
  std::optional<bool> visible(const QString& name) const {
    const auto it = FStates.constFind(name);
    return it == FStates.cend() ? std::nullopt : it->visible;
  }
  std::optional<bool> enabled(const QString& name) const {
    const auto it = FStates.constFind(name);
    return it == FStates.cend() ? std::nullopt : it->enabled;
  }
  const QMap<QString, TControlState>& states() const { return FStates; }

 private:
  QMap<QString, TControlState> FStates;
};
