# Sources that compile alone in the unity build (cmake/BuildSpeed.cmake): each defines a file-local name
# (anonymous namespace or static) that another source of the same target defines or brings in as well, so
# the two cannot share a translation unit; foundation/uuue.cpp defines a macro that must come before the first
# OpenSSL header of its translation unit. Test sources share batches: each keeps everything after its includes
# in a namespace named after the file (tests/shell/test_options.cpp: shell_test_options), so that its
# file-local names and using-directives stay its own. Paths from the project root. A file taken off this list
# must compile in a batch: configure with -DVITREL_UNITY_BATCH_SIZE=0 (each target one batch) to check it.
set(VITREL_UNITY_ALONE
  bench/climgen-e2e/bench_climgen_e2e.cpp
  climgen/klimgen_irradiation.cpp
  climgen/klimgen_solar.cpp
  forms/editors/uConstructionEditorRules.cpp
  forms/editors/uConstructionSectionsPage.cpp
  forms/editors/uDictionaryRichText.cpp
  forms/editors/ufmConcrete.cpp
  forms/editors/ufmEditConstructionLayerOptions.cpp
  forms/editors/ufmEditMaterials.cpp
  forms/editors/ufmGlazings.cpp
  forms/editors/ufmMaterialSearch.cpp
  forms/editors/ufmMaterialsDBSearch.cpp
  forms/editors/ufmOrmaOptions.cpp
  forms/main/pages/utsNodeLCA.cpp
  forms/main/pages/utsProjectLCA.cpp
  forms/main/pages/utsWin.cpp
  forms/main/state/uElementPageState.cpp
  forms/main/state/uEnergyVectorsRules.cpp
  forms/main/state/uHomePageState.cpp
  foundation/uMemTable.cpp
  foundation/uuue.cpp
  matdb/uMatDBGroups.cpp
  matdb/uMatDBLibrary.cpp
  matdb/uMatDBMaterials.cpp
  meImpacts/uLCASystems.cpp
  meImpacts/uLCAUtils.cpp
  physics/gui/ufmMeteoNew.cpp
  physics/uConstructionDraw.cpp
  physics/uConstructionLCA.cpp
  physics/uLegacyMaterials.cpp
  physics/uMaterialList.cpp
  physics/uOrmaCalcOptions.cpp
  project/uGlazing.cpp
  project/uOrmaEnergy.cpp
  project/uOrmaGroup.cpp
  project/uOrmaItem.cpp
  project/uOrmaProject.cpp
  project/uOrmaTechnical.cpp
  reports/uBitmapReport.cpp
  reports/uReportConcrete.cpp
  reports/uReportElementLCA.cpp
  reports/uReportLenoz.cpp
  reports/udmReportLCA.cpp
  reports/udmReportLCALayout.cpp
  reports/udmReportModelsLayout.cpp
  shell/gui/ufmLoadImages.cpp
  shell/gui/ufmMatDBUpdate.cpp
  shell/uProxyParams.cpp
  tests/matdb/fuzz_matdb.cpp
  tests/matdb/test_matdbbase.cpp
  tests/matdb/test_matdbcountry.cpp
  tests/meImpacts/test_lca_arith.cpp
  tests/support/LoopbackHttpsServer.cpp
)
