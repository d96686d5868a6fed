#pragma once

// The material registry as the project model asks for it (TProjectMaterialRegistry): library records found
// by identifier or by one of their variations, the records an element uses, and the registry itself, over
// the program's TMaterialList. Records are handed out as small views, one per record identifier, that live
// as long as this object: a view reads its library record when asked, and finds it again by identifier
// once the registry has freed or replaced records (a reload of the libraries, a record taken out, a
// private library closed). A view whose record is gone answers like a record of nothing (no sections, no
// U-value, no lines).

#include <functional>
#include <map>
#include <memory>

#include "uProjectServices.h"

class TBasicMaterialDB;
class TMaterialList;

class TMaterialListProjectRegistry final : public TProjectMaterialRegistry {
 public:
  // registry answers the program's registry at the time of each call (none: no record resolves).
  explicit TMaterialListProjectRegistry(std::function<TMaterialList*()> registry);
  ~TMaterialListProjectRegistry() override;

  const TProjectMatDB* FindMaterialDB(const QString& id, int& listIdx) override;
  const TProjectMatDB* FindVariationFromMatDB(const QString& id, int& listIdx, int& varIdx) override;
  // A stored construction adds the records of its layers, then itself; a variation its component.
  void FillUsedMaterialsDBBTK(QList<const TProjectMatDB*>& list, const QString& id) override;
  // Through the registry's own service for catalogue elements; without registry false with a line naming
  // the element.
  bool FillLCAFromElem(TLCAElement& el, const QString& id, const TOrmaCalcOptions& options,
                       TLCACalcVersion version, QString& error) override;
  TMaterialList* MaterialList() override { return FRegistry ? FRegistry() : nullptr; }
  // Into the registry's project library (created when missing).
  bool AddProjectRecord(std::unique_ptr<TBasicMaterialDB>& record) override;
  // Over the registry's indexed materials, in index order, but those of the project and building-model
  // libraries (what earlier files left there).
  QString LayerIdForDataSet(const QString& dataSet, double thickness) override;
  // The registry's generation (TMaterialList::generation); 0 without registry.
  quint64 generation() const override;

  // The view of a library record (null for null).
  const TProjectMatDB* RecordOf(const TBasicMaterialDB* record);

 private:
  class TRecordView;

  std::function<TMaterialList*()> FRegistry;
  std::map<QString, std::unique_ptr<TRecordView>> FViews;  // by upper-case record identifier
};
