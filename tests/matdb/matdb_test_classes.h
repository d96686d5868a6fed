#pragma once

// Small property classes for the tests of the generic engine: an entry with one property of every kind, a
// label held as element text, a version entry, and a holder with two arrays of them. The names follow the
// class-name rule of the tree (tag = class name without its first eight characters, lower case).

#include "uLCATypes.h"
#include "uMatDBBase.h"

namespace matdbtest {
namespace {  // each test program defines its own copy

// A base without objects of its own, holding the country code (inherited properties come first).
class TOMatdb_coded : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_coded)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString country;
};
MATDB_DEFINE_ABSTRACT_CLASS(TOMatdb_coded, TOMatDBSubInfo,
                            {PropShortCode("country", &TOMatdb_coded::country)})

class TOMatdb_sample : public TOMatdb_coded {
  MATDB_CLASS(TOMatdb_sample)
 public:
  using TOMatdb_coded::TOMatdb_coded;
  QString lang;
  QString title;
  qint32 count = 0;
  qint64 big = 0;
  bool flag = false;
  TLCADataBase database = dbKBOB;
  long double value = 0;
  long double NRE = 0;
  long double GWP = 0;
  TDateTime sellingfrom = 0;
  QString GetCountrySpeciferPropname() const override { return QStringLiteral("Country"); }
  QString GetLangSpeciferPropname() const override { return QStringLiteral("Lang"); }
};
MATDB_DEFINE_CLASS(TOMatdb_sample, TOMatdb_coded,
                   {PropShortCode("lang", &TOMatdb_sample::lang), PropString("title", &TOMatdb_sample::title),
                    PropInteger("count", &TOMatdb_sample::count), PropInt64("big", &TOMatdb_sample::big),
                    PropBoolean("flag", &TOMatdb_sample::flag),
                    PropEnum("database", &TOMatdb_sample::database, {"dbKBOB", "dbOkobauDat", "dbLux"}),
                    PropFloat("value", &TOMatdb_sample::value), PropFloat("NRE", &TOMatdb_sample::NRE),
                    PropFloat("GWP", &TOMatdb_sample::GWP),
                    PropDate("sellingfrom", &TOMatdb_sample::sellingfrom)})

class TOMatdb_label : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_label)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString name;
  QString text;
  QString GetTextPropname() const override { return QStringLiteral("text"); }
};
MATDB_DEFINE_CLASS(TOMatdb_label, TOMatDBSubInfo,
                   {PropString("name", &TOMatdb_label::name), PropString("text", &TOMatdb_label::text)})

class TOMatdb_lcaVersion : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_lcaVersion)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString id;
  QString code;
  bool disabled = false;
};
MATDB_DEFINE_CLASS(TOMatdb_lcaVersion, TOMatDBSubInfo,
                   {PropString("id", &TOMatdb_lcaVersion::id), PropString("code", &TOMatdb_lcaVersion::code),
                    PropBoolean("disabled", &TOMatdb_lcaVersion::disabled)})

// A holder: its own properties, then the samples (generic attribute "country", no container), the labels
// (container "labels") and the versions (a listed array property the class handles itself).
class TOMatdb_holder : public TOMatDBSubInfo {
  MATDB_CLASS(TOMatdb_holder)
 public:
  using TOMatDBSubInfo::TOMatDBSubInfo;
  QString id;
  qint32 displayorder = 0;
  TArrayOfOMatDB samples;
  TArrayOfOMatDB labels;
  TArrayOfOMatDB versions;

  void clear() override {
    id.clear();
    displayorder = 0;
    FreeArray(samples);
    FreeArray(labels);
    FreeArray(versions);
  }
  void LoadFromXML(pugi::xml_node item, int XMLVersion) override {
    TOMatDBSubInfo::LoadFromXML(item, XMLVersion);
    LoadArrayFromXML(item, XMLVersion, "country", TOMatdb_sample::StaticClass(), QString(), samples);
    LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_label::StaticClass(), "labels", labels);
    LoadArrayFromXML(item, XMLVersion, QString(), TOMatdb_lcaVersion::StaticClass(), QString(), versions);
  }
  pugi::xml_node SaveToXML(pugi::xml_node parent) const override {
    pugi::xml_node elem = TOMatDBSubInfo::SaveToXML(parent);
    SaveArrayToXML(elem, samples, QString());
    SaveArrayToXML(elem, labels, "labels");
    SaveArrayToXML(elem, versions, QString());
    return elem;
  }
  void BinaryRead(TMatDBReader& reader) override {
    TOMatDBSubInfo::BinaryRead(reader);
    ReadArrayBinary(reader, samples, TOMatdb_sample::StaticClass());
    ReadArrayBinary(reader, labels, TOMatdb_label::StaticClass());
    ReadArrayBinary(reader, versions, TOMatdb_lcaVersion::StaticClass());
  }
  void BinaryWrite(TMatDBWriter& writer) const override {
    TOMatDBSubInfo::BinaryWrite(writer);
    WriteArrayBinary(writer, samples);
    WriteArrayBinary(writer, labels);
    WriteArrayBinary(writer, versions);
  }
  QString GetElementText() const override {
    return TOMatDBSubInfo::GetElementText() + GetArrayText(samples, QString()) +
           GetArrayText(labels, "labels");
  }
  std::vector<TMatDBPathGroup> PathGroups() const override {
    return {{"Sample", &TOMatdb_sample::StaticClass(), &samples, true},
            {"label", &TOMatdb_label::StaticClass(), &labels, false}};
  }
  // The per-country adder of the samples: the value and the title.
  int addSample(const QString& acountry, long double aValue, const QString& aTitle) {
    return AddCountryItem(
        samples, TOMatdb_sample::StaticClass(), acountry,
        [&](const TOMatDBBase& e) {
          const auto& s = static_cast<const TOMatdb_sample&>(e);
          return s.value == aValue && s.title == aTitle;
        },
        [&](TOMatDBBase& e) {
          auto& s = static_cast<TOMatdb_sample&>(e);
          s.value = aValue;
          s.title = aTitle;
        });
  }
};
MATDB_DEFINE_CLASS(TOMatdb_holder, TOMatDBSubInfo,
                   {PropString("id", &TOMatdb_holder::id),
                    PropInteger("displayorder", &TOMatdb_holder::displayorder), PropArray("versions")})

}  // namespace
}  // namespace matdbtest
