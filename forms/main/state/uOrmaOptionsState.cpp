/*
 * Maps one record of calculation options to the visibility and enabled state of the editor's
 * controls, named by their object names, and to the column modes of the two monthly tables. The
 * read-only flag is combined with the lock flag of each group, then with the choice that makes a
 * single field meaningful. Nothing is kept between calls, so the caller asks again after each
 * change of the options.
 */
#include "uOrmaOptionsState.h"

bool AltitudeRelevant(TOrmaNorm norm, TOrmaNormVersion version, const QString& humref) {
  return (norm == ormanorm_SIA && version == unVerOld) || (norm == ormanorm_ISO && version == unVer2014) ||
         humref.compare(QLatin1String("RT2005"), Qt::CaseInsensitive) == 0;
}

TOrmaOptionsState OrmaOptionsState(const TOrmaCalcOptions& o) {
  TOrmaOptionsState s;
  TControlStates& c = s.controls;
  const auto has = [&o](TOrmacalcOptOpt f) { return o.options.contains(f); };
  const bool ro = has(ormaOOpt_readonly);

  // Envelope type and situation.
  c.show(QStringLiteral("rgEnvType"), !has(ormaOOpt_hideEnvType));
  c.enable(QStringLiteral("rgEnvType"), !ro && !has(ormaOOpt_lockEnvType));
  c.show(QStringLiteral("gb__OrmaAgainst"), !has(ormaOOpt_hideEnvAgainst));
  c.enableAll({"rg__against_0_Enveloppe", "rg__against_1_Enveloppe", "rg__against_others"},
              !ro && !has(ormaOOpt_lockEnvAgainst));
  // A depth is editable only for an envelope against earth.
  c.enable(QStringLiteral("enDepthEnv"), !ro && o.OwnerEnvAgainst == uag_Earth);

  // Norm.
  c.enableAll({"gb__OrmaNorm", "rbNormISO", "rbNormSIA", "cb__OrmaNormVersion"},
              !ro && !has(ormaOOpt_lockNorm));

  // Climate station and altitude.
  const bool meteoLocked = ro || has(ormaOOpt_lockMeteo);
  c.enableAll({"cbMeteoCountry", "cbStation", "enAltitude", "ck__ChangeMeteoFromAltitude"}, !meteoLocked);
  // Visibility depends on norm and station alone, so a locked altitude stays visible where it
  // matters.
  c.showAll({"enAltitude", "la__BuildingAltitude", "ck__ChangeMeteoFromAltitude", "laAltitudeU"},
            AltitudeRelevant(o.NormForCalc, o.NormVersion, o.Humref));

  // Interior conditions.
  s.interiorCheckable = has(ormaOOpt_InternalOverridable);
  c.enable(QStringLiteral("gbMInt"), !(has(ormaOOpt_InternalOverridable) && ro));
  // Overridable values are locked until the override flag is set; values that are not overridable
  // are locked only by read-only.
  const bool intLocked = ro || (has(ormaOOpt_InternalOverridable) && !has(ormaOOpt_InternalOverriden));
  c.enableAll({"gb__Temperature", "gb__RelativeHumidity"}, !intLocked);
  c.enable(QStringLiteral("enTIConst"), !intLocked && o.TiType == ormaTT_Constant);
  c.enable(QStringLiteral("en__TiVarDelta"), !intLocked && o.TiType == ormaTT_varDelta);
  c.enable(QStringLiteral("enHRiConst"), !intLocked && o.HriType == ormaHT_Constant);
  // The typed columns stay on display when the interior is locked; the last member merely makes
  // them read-only.
  s.interior = {o.TiType == ormaTT_varCustom, o.HriType == ormaHT_varCustom, intLocked};

  // Exterior conditions: only an element against other situations has its own.
  s.exteriorCheckable = has(ormaOOpt_ExternalOverridable);
  const bool others = o.OwnerEnvAgainst == uag_others;
  c.enable(QStringLiteral("gbMExt"), !(has(ormaOOpt_ExternalOverridable) && (ro || !others)));
  // Unlike the interior, this also requires the situation "others", whatever the override flags
  // say.
  const bool extEditable =
      !(ro || (has(ormaOOpt_ExternalOverridable) && !has(ormaOOpt_ExternalOverriden))) && others;
  c.enableAll({"gbExt__Temperature", "gbExt__RelativeHumidity"}, extEditable);
  c.enable(QStringLiteral("enTeConst"), extEditable && o.TeType == ormaTT_Constant);
  c.enable(QStringLiteral("en__TeVarDelta"), extEditable && o.TeType == ormaTT_varDelta);
  c.enable(QStringLiteral("enHReConst"), extEditable && o.HreType == ormaHT_Constant);
  // Typed columns appear only while the exterior is editable; otherwise the computed ones are
  // shown.
  s.exterior = {extEditable && o.TeType == ormaTT_varCustom, extEditable && o.HreType == ormaHT_varCustom,
                ro};
  return s;
}
