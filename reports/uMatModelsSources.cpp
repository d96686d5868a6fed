/*
 * Registers five datasets on a report, each a name and five callbacks that forward to one shared
 * TMatModels object. Member function pointers choose which of its cursors a dataset drives, so a
 * single helper serves them all. The callbacks keep the bare pointer to that object, which must
 * therefore outlive every use the report makes of the datasets.
 */
#include "uMatModelsSources.h"

#include "uReportModels.h"

namespace {

using TCursor = void (TMatModels::*)();
using TEof = bool (TMatModels::*)() const;
using TValue = QVariant (TMatModels::*)(const QString&) const;

// First, next and prior have the same type, so two of them swapped in a call still compile and
// only show when the dataset is walked.
TReportDataSource* addSource(TReport& report, const char* name, TMatModels* mm, TCursor first, TCursor next,
                             TCursor prior, TEof eof, TValue value) {
  return report.addSource(std::make_unique<TReportUserSource>(
      QString::fromLatin1(name),
      TReportUserCallbacks{[mm, first] { (mm->*first)(); }, [mm, next] { (mm->*next)(); },
                           [mm, prior] { (mm->*prior)(); }, [mm, eof] { return (mm->*eof)(); },
                           [mm, value](const QString& f) { return (mm->*value)(f); }}));
}

}  // namespace

TMatModelsSources AddMatModelsSources(TReport& report, TMatModels* mm) {
  using M = TMatModels;
  TMatModelsSources s;
  s.walls = addSource(report, "dfModelsWall", mm, &M::First, &M::Next, &M::Prior, &M::eof, &M::GetFieldValue);
  s.sections = addSource(report, "dfModelsSections", mm, &M::Sections_First, &M::Sections_Next,
                         &M::Sections_Prior, &M::Sections_eof, &M::Sections_GetFieldValue);
  s.layers = addSource(report, "dfModelsLayers", mm, &M::Layers_First, &M::Layers_Next, &M::Layers_Prior,
                       &M::Layers_eof, &M::Layers_GetFieldValue);
  s.layersLCA = addSource(report, "dfModelsLayersLCA", mm, &M::LayersLCA_First, &M::LayersLCA_Next,
                          &M::LayersLCA_Prior, &M::LayersLCA_eof, &M::LayersLCA_GetFieldValue);
  s.glaser = addSource(report, "dfModelsGlaser", mm, &M::Glaser_First, &M::Glaser_Next, &M::Glaser_Prior,
                       &M::Glaser_eof, &M::Glaser_GetFieldValue);
  return s;
}
