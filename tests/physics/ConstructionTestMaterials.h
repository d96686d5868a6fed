/*
 * Builds a fixed set of materials in memory and hands out pointers to them by identifier text. The
 * constructor fills the map through Add, which stores a material under its upper-cased identifier;
 * FindMaterial, operator[] and Layer all end in a lookup of that key. The table keeps ownership,
 * so it must outlive the layers and constructions that point into it.
 */
#pragma once

// A small table of materials standing in for the material registry in tests of constructions.

#include <QString>
#include <map>
#include <memory>

#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uMaterialResolver.h"

class TestMaterials : public TMaterialResolver {
 public:
  // Identifiers of the table (layer identifier and country, as construction strings name them).
  static constexpr const char* Plaster = "A1000000-0000-4000-8000-000000000001.CH";
  static constexpr const char* Concrete = "A1000000-0000-4000-8000-000000000002.CH";
  static constexpr const char* Insulation = "A1000000-0000-4000-8000-000000000003.CH";
  static constexpr const char* Render = "A1000000-0000-4000-8000-000000000004.CH";
  static constexpr const char* Air = "A1000000-0000-4000-8000-000000000005";
  static constexpr const char* Timber = "A1000000-0000-4000-8000-000000000006.CH";
  static constexpr const char* Board = "A1000000-0000-4000-8000-000000000007.CH";  // fixed 12.5 mm
  static constexpr const char* Earth = "A1000000-0000-4000-8000-000000000008";
  static constexpr const char* Membrane = "A1000000-0000-4000-8000-000000000009.CH";
  static constexpr const char* Foil = "A1000000-0000-4000-8000-00000000000A.CH";  // no density
  static constexpr const char* Screed = "A1000000-0000-4000-8000-00000000000B.CH";

  TestMaterials() {
    Add(Plaster, mdbGrpPlaster, 0.7L, 1400);
    Add(Concrete, mdbGrpConcrete, 2.3L, 2300);
    Add(Insulation, mdbGrpInsulation, 0.035L, 20);
    Add(Render, mdbGrpRender, 0.87L, 1800);
    Add(Air, mdbGrpAir, 0.025L, 1.2L);
    Add(Timber, mdbGrpWood_Timberproducts, 0.13L, 450);
    Add(Board, mdbGrpPlaster, 0.25L, 900, 0.0125L);
    // The 0 for the fixed thickness is spelled out just to reach the last parameter, the gbId.
    Add(Earth, mdbGrpOthers, 2, 2000, 0, "earthMat");
    Add(Membrane, mdbGrpWater_Proof, 0.2L, 1000);
    Add(Foil, mdbGrpFilms, 0.2L, 0);
    Add(Screed, mdbGrpMortar, 1.4L, 2000);
  }

  // Upper-casing mirrors the keys written by Add, so the case of the identifier does not matter.
  // An unknown identifier gives null.
  const TMaterial* FindMaterial(const QString& id) const override {
    const auto it = materials_.find(id.toUpper());
    return it == materials_.end() ? nullptr : it->second.get();
  }
  const TMaterial* operator[](const char* id) const { return FindMaterial(QString::fromLatin1(id)); }

  // A layer of the material with the thickness.
  TMatLayer Layer(const char* id, long double thickness) const {
    TMatLayer layer;
    layer.material = (*this)[id];
    // The thickness is taken as given, even for Board, whose fixed 0.0125 is not applied here.
    layer.Thickness = thickness;
    return layer;
  }

 private:
  void Add(const char* id, TMaterialsDBGroupKind group, long double lambda, long double density,
           long double fixedThickness = 0, const char* gbId = "") {
    TMaterialValues v;
    const QString full = QString::fromLatin1(id);
    const int dot = full.indexOf(u'.');
    // Splits at the first dot: "A1000000-0000-4000-8000-000000000001.CH" gives the 36 characters
    // before it and the country "CH". Air and Earth have no dot, so the whole text is the layer
    // identifier and the country stays empty.
    v.layerId = dot < 0 ? full : full.left(dot);
    v.countrySpecifier = dot < 0 ? QString() : full.mid(dot + 1);
    v.groupKind = group;
    v.conductivity = lambda;
    v.density = density;
    v.fixedThickness = fixedThickness;
    v.gbId = QString::fromLatin1(gbId);
    // A repeated identifier would destroy the earlier material and leave pointers to it dangling.
    materials_[full.toUpper()] = std::make_unique<TMaterial>(nullptr, nullptr, nullptr, v, nullptr);
  }

  std::map<QString, std::unique_ptr<TMaterial>> materials_;
};
