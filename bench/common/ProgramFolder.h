#pragma once

// The shipped program folder for the benchmarks (VITREL_PROGRAM_DIR at build time, or the environment
// variable of that name), and the shipped LCA data connected as the program connects it when it starts:
// KBOB 2022 under Minergie-ECO, with the data key of the folder's option file.

#include <QByteArray>
#include <QDir>
#include <QString>

#include "uCipherKeys.h"
#include "udmLCA.h"

namespace benchsupport {

inline constexpr char kSampleHouse[] = "Sample single-family house.orma";
inline constexpr char kSampleApartments[] = "Sample renovated apartment building.orma";

// The program folder, with a closing '/'.
inline QString ProgramDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QDir(env.isEmpty() ? QStringLiteral(VITREL_PROGRAM_DIR) : QString::fromLocal8Bit(env))
             .absolutePath() +
         "/";
}

inline QString SampleFile(const char* name) {
  return ProgramDir() + "samples/" + QString::fromUtf8(name);
}

// The key of the shipped LCA data, from the program folder's option file.
inline QByteArray LCADataKey() {
  QString value;
  ReadCipherKeySetting(ProgramDir() + "Vitrel.opt", TCipherKey::LCAData, value);
  return CipherKeyTextFromSetting(TCipherKey::LCAData, value);
}

// Initialises the module on the shipped data and connects KBOB 2022 under Minergie-ECO; false when the
// data does not connect. The module is not installed as the program's.
inline bool ConnectShippedLCA(TdmLCA& lca) {
  lca.setKeyText(LCADataKey());
  lca.Init(ProgramDir() + "LCA/", ProgramDir() + "predim/");
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  return lca.Connect(ProgramDir() + "LCA/", cnMinergieEco, o, QString(), 0);
}

}  // namespace benchsupport
