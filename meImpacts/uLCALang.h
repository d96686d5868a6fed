#pragma once

// The language of the LCA texts: an index in the order of the dictionary's languages (0 French, 1 German,
// 2 English, 3 Italian), with the column suffix of the data tables and the choice among four texts in one
// place. Built from the dictionary's index (implicitly, so a translator's ActiveLang() can be passed as it
// is); an index outside 0..3 names no language.

#include <QString>

class TLCALang {
 public:
  enum Id : int { French = 0, German = 1, English = 2, Italian = 3 };
  static constexpr int kCount = 4;

  constexpr TLCALang(int index = French) : FIndex(index) {}  // NOLINT(google-explicit-constructor)

  constexpr int index() const { return FIndex; }
  constexpr bool isValid() const { return FIndex >= 0 && FIndex < kCount; }
  friend constexpr bool operator==(TLCALang a, TLCALang b) { return a.FIndex == b.FIndex; }

  // The suffix of the language's columns in the data tables ("name_fr", "short_de", "desc_eng", "name_it");
  // French for an index that names no language.
  QString columnSuffix() const {
    switch (FIndex) {
      case German:
        return QStringLiteral("de");
      case English:
        return QStringLiteral("eng");
      case Italian:
        return QStringLiteral("it");
      default:
        return QStringLiteral("fr");
    }
  }
  // The text of the language among the four; fallback for an index that names no language.
  template <class T>
  const T& pick(const T& fr, const T& de, const T& en, const T& it, const T& fallback) const {
    switch (FIndex) {
      case French:
        return fr;
      case German:
        return de;
      case English:
        return en;
      case Italian:
        return it;
      default:
        return fallback;
    }
  }

 private:
  int FIndex;
};
