#pragma once

// A material registry and project services for the project tests: construction records made of materials
// given here, catalogue records with one U-value per variation, and a yes/no answer chosen by the test.

#include <QMap>
#include <QTextStream>

#include <map>
#include <memory>
#include <vector>

#include "FakeTharmelServices.h"
#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uMatDBMaterials.h"
#include "uOrmaCalcOptions.h"
#include "uProjectServices.h"

namespace projecttest {

// Sample data: a brick wall and an insulated roof with invented but plausible values.
class FakeMatDB : public TProjectMatDB {
 public:
  QString recId;
  TProjectMatDBKind recKind = TProjectMatDBKind::construction;
  QString displayName;
  TProjectMatDBUsages usages;
  TMatSections sections;            // construction
  QMap<int, long double> variantU;  // catalogue: variation -> U
  bool parses = true;

  QString id() const override { return recId; }
  TProjectMatDBKind kind() const override { return recKind; }
  QString GetDisplayName(const QString& country) const override {
    return country.isEmpty() ? displayName : displayName + " (" + country + ")";
  }
  bool hasInformation() const override { return true; }
  TProjectMatDBUsages kindUsages() const override { return usages; }
  bool GetSections(TMatSections& out, QString& error) const override {
    if (recKind != TProjectMatDBKind::construction || !parses) {
      error = "does not parse";
      return false;
    }
    out = sections;
    return true;
  }
  bool GetVariationUValue(int varIdx, const QString&, long double& u) const override {
    if (!variantU.contains(varIdx)) return false;
    u = variantU.value(varIdx);
    return true;
  }
  void SaveToProjectFile(QTextStream& file) const override {
    file << "  BEGIN " << recId << "\r\n    MaterialDB=V1;2;<construction name=\"" << displayName
         << "\"/>\r\n  END\r\n";
  }
};

class FakeRegistry : public TProjectMaterialRegistry {
 public:
  std::map<QString, std::unique_ptr<FakeMatDB>> records;  // by upper-case id
  // variation id (upper case) -> catalogue record id and variation index
  std::map<QString, std::pair<QString, int>> variations;

  FakeMatDB& add(const QString& id, TProjectMatDBKind kind, const QString& name) {
    auto rec = std::make_unique<FakeMatDB>();
    rec->recId = id;
    rec->recKind = kind;
    rec->displayName = name;
    FakeMatDB& r = *rec;
    records[id.toUpper()] = std::move(rec);
    return r;
  }
  const TProjectMatDB* FindMaterialDB(const QString& id, int& listIdx) override {
    auto it = records.find(id.toUpper());
    listIdx = it == records.end() ? -1 : 0;
    return it == records.end() ? nullptr : it->second.get();
  }
  const TProjectMatDB* FindVariationFromMatDB(const QString& id, int& listIdx, int& varIdx) override {
    auto it = variations.find(id.toUpper());
    if (it == variations.end()) {
      listIdx = varIdx = -1;
      return nullptr;
    }
    listIdx = 0;
    varIdx = it->second.second;
    return records.at(it->second.first.toUpper()).get();
  }
  void FillUsedMaterialsDBBTK(QList<const TProjectMatDB*>& list, const QString& id) override {
    int l = 0, v = 0;
    const TProjectMatDB* rec = FindMaterialDB(id.left(36), l);
    if (!rec) rec = FindVariationFromMatDB(id.left(36), l, v);
    if (rec && !list.contains(rec)) list.append(rec);
  }
  // Manufacturer's figures of variations (id, upper case): the figures of a listed one fill an element, any
  // other element gets a line naming it.
  std::map<QString, TLCAImpacts> variationFigures;
  bool FillLCAFromElem(TLCAElement& el, const QString& id, const TOrmaCalcOptions&, TLCACalcVersion,
                       QString& error) override {
    if (!(el.input.area > 0)) return true;
    auto it = variationFigures.find(id.left(36).toUpper());
    if (it == variationFigures.end()) {
      error += el.input.name + ": no LCA data\r\n";
      return false;
    }
    el.input.catalogue = true;
    el.input.impactsBTK.impManufacturing = el.input.impactsBTK.impTotal = it->second;
    return true;
  }
  TMaterialList* MaterialList() override { return nullptr; }
  // Records handed to the project library, in order; layers by data set (upper-case GUID without braces).
  std::vector<std::unique_ptr<TBasicMaterialDB>> projectRecords;
  std::map<QString, QString> dataSetLayers;
  bool AddProjectRecord(std::unique_ptr<TBasicMaterialDB>& record) override {
    projectRecords.push_back(std::move(record));
    return true;
  }
  QString LayerIdForDataSet(const QString& dataSet, double) override {
    auto it = dataSetLayers.find(dataSet.toUpper().remove(u'{').remove(u'}'));
    return it == dataSetLayers.end() ? QString() : it->second;
  }
};

class FakeProjectServices : public TProjectServices {
 public:
  FakeRegistry registry;
  bool answerYes = false;
  QStringList asked;
  int enableActions = 0;

  FakeProjectServices() { previous = SetProjectServices(this); }
  ~FakeProjectServices() override { SetProjectServices(previous); }

  bool AskYesNo(const QString& ident, const QString&) override {
    asked.append(ident);
    return answerYes;
  }
  void EnableActions() override { ++enableActions; }
  TProjectMaterialRegistry* MaterialRegistry() override { return &registry; }

 private:
  TProjectServices* previous = nullptr;
};

// A material of a layer (W/(m K), kg/m3, Wh/(kg K)); sample values.
inline std::unique_ptr<TMaterial> makeMaterial(const QString& id, long double lambda, long double density,
                                               long double capa) {
  TMaterialValues v;
  v.forceId = id;
  v.conductivity = lambda;
  v.density = density;
  v.thermCapa = capa;
  v.muMin = v.muMax = 10;
  return std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
}

inline TMatLayer layer(const TMaterial* m, long double thickness, int lifespan = 0) {
  TMatLayer l;
  l.material = m;
  l.Thickness = thickness;
  l.FileThickness = thickness;
  l.Lifespan = lifespan;
  return l;
}

}  // namespace projecttest
