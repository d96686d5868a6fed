#pragma once

// Random information blocks, layers and variations from a seed, with every entry kind filled through its
// property table. The entries are in their current form, which loading leaves as it is: at most one entry
// without country per group and first, no old KBOB link without LCA entry, no impact values left on LCA
// entries where the impact entry has none, fire classes of their tables.

#include <random>

#include "uHelpers.h"
#include "uMatDBInfo.h"
#include "uMatDBLayers.h"

namespace matdbgen {
namespace {

class TGenerator {
 public:
  explicit TGenerator(unsigned seed) : FRng(seed) {}

  int below(int n) { return int(FRng() % unsigned(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // A number written with a few decimals, so that its text form reads back to the same value.
  long double real() {
    if (chance(20)) return 0;
    const QString t = QString::number(below(2000000) - 1000000) + "." + QString::number(1 + below(999));
    return StrToFloatDot(t);
  }

  // A text that is never only blanks, with characters that XML must escape and some outside ASCII.
  QString text() {
    static const QString alphabet = QString::fromUtf8("aZ09 é&<>\"'中-_.;=,{}");
    QString t;
    const int n = below(12);
    for (int i = 0; i < n; ++i) t += alphabet[below(int(alphabet.size()))];
    if (TrimBlanks(t).isEmpty()) t = "x" + t;
    return t;
  }

  QString pick(const QStringList& list) { return list[below(int(list.size()))]; }

  // Every published property of the object gets a random value of its kind; codes are valid codes.
  void fill(TOMatDBBase& o) {
    for (const TMatDBProperty& p : o.PropList()) {
      switch (p.Kind) {
        case TMatDBPropKind::Integer:
          p.SetInt(o, qint32(FRng()));
          break;
        case TMatDBPropKind::Int64:
          p.SetInt(o, qint64(FRng()) << 20);
          break;
        case TMatDBPropKind::Boolean:
          p.SetInt(o, below(2));
          break;
        case TMatDBPropKind::Enumeration:
          p.SetInt(o, below(int(p.EnumNames.size())));
          break;
        case TMatDBPropKind::Float:
          p.SetFloat(o, real());
          break;
        case TMatDBPropKind::Date:
          p.SetFloat(o, chance(30) ? 0 : below(60000));
          break;
        case TMatDBPropKind::ShortCode:
          p.SetText(o, chance(20) ? QString() : pick({"fr", "de", "it", "en"}));
          break;
        case TMatDBPropKind::String:
          p.SetText(o, chance(20) ? QString() : text());
          break;
        case TMatDBPropKind::Array:
          break;
      }
    }
  }

  // Entries of a class for distinct countries, the one without country (if any) first.
  void fillGroup(TOMatDBBase& owner, TArrayOfOMatDB& items, const TOMatDBClass& cls, int maxCount) {
    static const QStringList countries{"CH", "DE", "AT", "FR", "IT", "LU"};
    const int n = below(maxCount + 1);
    const int firstCountry = chance(50) ? -1 : 0;
    for (int i = 0; i < n; ++i) {
      std::unique_ptr<TOMatDBBase> e = cls.Create(&owner);
      fill(*e);
      const int c = firstCountry + i;
      if (const TMatDBProperty* code = e->propSpecCountry())
        code->SetText(*e, c < 0 ? QString() : countries[c % countries.size()]);
      items.push_back(std::move(e));
    }
  }

  std::unique_ptr<TOMatdb_information> information() {
    auto info = std::make_unique<TOMatdb_information>();
    fill(*info);
    fillGroup(*info, info->Names, TOMatdb_name::StaticClass(), 4);
    fillGroup(*info, info->Labels, TOMatdb_label::StaticClass(), 2);
    fillGroup(*info, info->Countries, TOMatdb_country::StaticClass(), 3);
    fillGroup(*info, info->Explanations, TOMatdb_explanation::StaticClass(), 2);
    fillGroup(*info, info->Webinfos, TOMatdb_webinfo::StaticClass(), 2);
    fillGroup(*info, info->CompanyRefs, TOMatdb_companyref::StaticClass(), 2);
    return info;
  }

  void fillLCA(TOMatdb_layerBase& holder) {
    for (const auto& e : holder.lca) {
      auto& entry = static_cast<TOMatdb_lca&>(*e);
      const int n = below(4);
      for (int i = 0; i < n; ++i) {
        TLCADataVersion dv;
        do dv = TLCADataVersion(below(LCADataVersionCount));
        while (!IsDataVersionOfDatabase(dv, entry.database));
        TOMatdb_lcaVersion& v = entry.AddVersion(DataVersionFolderSuffix(dv), QString(), chance(30));
        fill(v);
        v.id = DataVersionFolderSuffix(dv);
      }
      // Impact values stay on the impact entry.
      if (!holder.lcia.empty()) {
        for (long double* x : {&entry.UBP, &entry.NRE, &entry.GWP, &entry.CED, &entry.Iprim, &entry.IEnv,
                               &entry.IEco12, &entry.IEco})
          if (*x > 0) *x = -*x;
      }
    }
    if (holder.lca.empty() && !holder.lcia.empty())
      static_cast<TOMatdb_lcia&>(*holder.lcia[0]).KBOB_eq.clear();
  }

  std::unique_ptr<TOMatdb_layer> layer() {
    auto l = std::make_unique<TOMatdb_layer>();
    fill(*l);
    for (const TOMatdb_layerBase::TGroup& g : l->Groups()) fillGroup(*l, (*l).*g.items, *g.itemClass, 3);
    for (const auto& s : l->security) {
      auto& e = static_cast<TOMatdb_security&>(*s);
      e.FireClass.clear();
      e.FireComb = chance(30) ? QString() : pick(FireCombustibilityClasses());
      e.FireSmoke = chance(30) ? QString() : pick(FireSmokeClasses());
      e.FireResis = chance(30) ? QString() : pick(FireResistanceClasses());
      e.Baustoffklasse = chance(30) ? QString() : pick(BaustoffClasses());
    }
    fillLCA(*l);
    return l;
  }

  std::unique_ptr<TOMatdb_variation> variation() {
    auto v = std::make_unique<TOMatdb_variation>();
    fill(*v);
    for (const TOMatdb_layerBase::TGroup& g : v->Groups()) fillGroup(*v, (*v).*g.items, *g.itemClass, 3);
    fillLCA(*v);
    return v;
  }

 private:
  std::mt19937 FRng;
};

}  // namespace
}  // namespace matdbgen
