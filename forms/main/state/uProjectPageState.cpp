/*
 * Decides how the project option pages look and converts the texts typed or stored there.
 * ProjectPageInputOf flattens a project into plain values, and UpdateProjectPageState derives
 * control visibility, enabling and a few page choices from those values alone, so it can run
 * without a project. The remaining functions stand apart from that path: PrepWorkTextToRows and
 * PrepWorkRowsToText are each other's counterpart, ReadTypedUnsignedNumber filters characters
 * before handing over to ReadTypedNumber, and OfferedFloorThickness checks a stored choice against
 * IntFloorThicknessChoices. No state is kept between calls.
 */
#include "uProjectPageState.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

#include "uDisplayNumbers.h"
#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uMeteos.h"
#include "uOrmaOptionsState.h"
#include "uOrmaProject.h"

namespace {

// The cast turns a negative version into a huge index, so one comparison guards both ends of the
// table. A version outside it counts as not KBOB.
bool isKBOB(TLCADataVersion v) {
  return size_t(v) < LCADataVersionInfo.size() && LCADataVersionInfo[size_t(v)].database == dbKBOB;
}

}  // namespace

TProjectPageInput ProjectPageInputOf(const TOrmaProject& p, TLCADataVersion effectiveDataVersion,
                                     bool quick) {
  TProjectPageInput in;
  in.isLCA = p.IsLCA();
  in.isPHB = p.IsPHB();
  in.isBLD = p.IsBLD();
  in.renov = p.IsRenovation();
  in.quick = quick;
  in.norm = p.LCACalcNorm();
  const TLCACalcOptions& lca = p.LCACalcOpts();
  in.calcVersion = p.LCAGetCalcVersion();
  in.dataVersion = effectiveDataVersion;
  in.useTransport = lca.useTransport;
  in.luxAutoIntWall = lca.LuxOpts.autoIntWall;
  in.luxAutoIntFloor = lca.LuxOpts.autoIntFloor;
  in.catArea1 = p.catFloorArea(1);
  in.catArea2 = p.catFloorArea(2);
  in.catArea5 = p.catFloorArea(5);
  // Either condition alone raises the warning.
  in.zonesWarning = p.HasZoneNotValidForLCA() || p.DoesNotIncludeAllZonesForLCA();
  in.excavMode = p.ExcavMode();
  in.hasGroups = p.GroupsCount() > 0;
  const TOrmaCalcOptions& o = p.calcoptions();
  in.phbNorm = o.NormForCalc;
  in.phbVersion = o.NormVersion;
  in.humref = o.Humref;
  in.hasStation = o.meteo != nullptr;
  in.bldAltitude = double(o.BldAltitude);
  // The altitude of the attached station takes precedence; the one stored in the options serves
  // only when no station is attached.
  in.stationAltitude = o.meteo ? double(o.meteo->Altitude()) : double(o.StationAltitude);
  return in;
}

// Most steps can be read on their own, but prep from step 7 is used again in step 12. Controls are
// addressed by name, so renaming one in the page means renaming it here.
TProjectPageState UpdateProjectPageState(const TProjectPageInput& in) {
  TProjectPageState s;
  TControlStates& c = s.controls;
  // Asks only what the norm allows. It does not look at isLCA, which is why many conditions below
  // add lca themselves.
  const auto cap = [&in](TNormSwitch sw) { return NormSwitch(in.norm, sw); };
  const bool lca = in.isLCA;
  const TLCANorm n = in.norm;
  const bool zoneNorm = n == cnMinergieEco || n == cn2000W || n == cnSNBS;

  // 1. Tabs and boxes.
  c.show(QStringLiteral("ts__OrmaOptionsLCA"), lca);
  c.show(QStringLiteral("ts__OrmaOptionsPHB"), true);
  c.showAll({"gb__GlobalPArams", "htmlGroup"}, in.isPHB);
  // 2. Luxembourg data.
  c.enable(QStringLiteral("cbLuxIntWall"), in.luxAutoIntWall);
  c.enable(QStringLiteral("cbLuxIntFloor"), in.luxAutoIntFloor);
  // 3. Zone warning.
  c.show(QStringLiteral("laWarningZones"), in.zonesWarning);
  // 5. Calculation box.
  c.enable(QStringLiteral("ck__UseLoss"), lca && cap(TNormSwitch::countLosses));
  c.enableAll({"la__Transport", "cb__UseTransport"}, lca && cap(TNormSwitch::countTransport));
  // The editor needs one thing more than the transport choice above: the user-defined transport
  // type must be selected.
  c.enable(QStringLiteral("bbTransportEditor"),
           lca && cap(TNormSwitch::countTransport) && in.useTransport == LCATransportUser);
  c.enable(QStringLiteral("ck__UseAllZones"), lca && zoneNorm);
  c.enableAll({"la__NbRepl", "rb__NbReplFrac", "rb__NbReplInt", "rb__NbReplIntSup"},
              lca && cap(TNormSwitch::userReplacementMode));
  // 6. Study period.
  const bool blsEditable = lca && cap(TNormSwitch::userStudyPeriod);
  // The edit field and the label show under opposite conditions, so exactly one of them is
  // visible. Outside an LCA project it is the label.
  c.show(QStringLiteral("edBLS"), blsEditable);
  c.show(QStringLiteral("laBLS"), !blsEditable);
  s.defaultStudyPeriod = GetDefaultStudyPeriod(n);
  // 7. Excavation.
  const bool prep = cap(TNormSwitch::countPrepWorks);
  c.show(QStringLiteral("gbProj__Excavations"), prep);
  // Visibility depends on the norm alone, but enabling also needs an LCA project; without one the
  // box is visible and disabled.
  c.enable(QStringLiteral("gbProj__Excavations"), lca && prep);
  // Any mode other than 1 leads to page 0.
  s.excavPage = in.excavMode == 1 ? 1 : 0;
  // Both versions must be recent enough. The tests rely on the version enumerators being declared
  // in ascending order.
  c.enableAll({"rb__LCAExcavIntep", "rb__LCAExcavSpec", "cbLCAexcavMachine", "la__LCAexcavMachine"},
              lca && prep && in.calcVersion >= verMECO2020 && in.dataVersion >= datKBOB2016);
  // 8. Targets.
  c.showAll({"cbLimits__1", "la__LimitTargetValues"}, lca && cap(TNormSwitch::hasTargetValues));
  // 9. Areas and quick calculation switch.
  c.show(QStringLiteral("gb__BuildingAffectationsList"), in.isBLD);
  c.show(QStringLiteral("rg__QuickCalc"),
         in.isBLD && cap(TNormSwitch::quickEstimate) && isKBOB(in.dataVersion));
  // 10. Photovoltaics.
  c.showAll({"enPVAutoConso", "la__PVAutoConso", "laPVAutoConsoUnit"},
            n == cnFreeCh || n == cnDGNB || in.calcVersion >= verMECO2023);
  // The choice of the mode depends on the norm alone, whereas the value above also appears for
  // other norms from verMECO2023 on.
  c.showAll({"la__PVAutoConsoMode", "cb__PVAutoConsoMode"}, n == cnFreeCh || n == cn2000W || n == cnDGNB);
  // 11. Versions and the Luxembourg tab.
  c.show(QStringLiteral("tsLCA__cnLux"), n == cnLux);
  // 12. Quick calculation and preparatory works.
  c.show(QStringLiteral("ts__QuickCalc"), cap(TNormSwitch::quickEstimate) && n != cnLux && in.isBLD);
  c.enable(QStringLiteral("pcEcoQuick"), in.quick);
  c.show(QStringLiteral("ts__RPT_LCARep_PrepWork"), prep && !in.quick && in.isBLD);
  c.show(QStringLiteral("ts__ECORenovation"), in.renov);
  // These are the counterpart of the renovation tab: one set is hidden whenever the other is
  // shown.
  c.showAll({"ts__Excavation", "ts__ZNHElements"}, !in.renov);
  c.showAll({"ck__LCAquickRenovProd", "ck__LCARenDiffusion", "ck__LCAquickRenovSanitary", "ck__LCARenElect",
             "ck__LCAquickRenovVentilEvac", "ck__LCAquickRenovVentilStd", "ck__LCAquickRenovVentilCanadian"},
            in.renov);
  // Kept out of the list above because it also needs data from datKBOB2014 on.
  c.show(QStringLiteral("ck__LCAquickRenovDist"), in.renov && in.dataVersion >= datKBOB2014);
  // 13. Zone notes.
  c.showAll({"laBldMecoZones", "imInfoArea"}, zoneNorm);
  s.zonesNote = n == cn2000W                          ? TProjectPageState::zn2040
                : (n == cnMinergieEco || n == cnSNBS) ? TProjectPageState::znMeco
                                                      : TProjectPageState::znNone;
  // 14. SIA 2040 options.
  c.showAll({"ck__IsFoodShop", "ck__IsHabitPrescripOccup"}, n == cn2000W);
  // The norm decides whether the two options are visible, the floor area whether they can be used:
  // category 5 for the first, categories 1 and 2 together for the second.
  c.enable(QStringLiteral("ck__IsFoodShop"), in.catArea5 > 0);
  c.enable(QStringLiteral("ck__IsHabitPrescripOccup"), in.catArea1 + in.catArea2 > 0);
  // 17. Situations.
  c.enable(QStringLiteral("dgGroups"), in.hasGroups);
  // 18. Building-physics options.
  c.showAll({"ck__ChangeMeteoFromAltitude", "la__BuildingAltitude", "enAltitude", "laAltitudeU"},
            AltitudeRelevant(in.phbNorm, in.phbVersion, in.humref));
  // With equal altitudes there is nothing to correct. The comparison is exact, so even a small
  // difference enables the option.
  c.enable(QStringLiteral("ck__ChangeMeteoFromAltitude"), in.bldAltitude != in.stationAltitude);
  return s;
}

// Dimensions of 5, 4 and 0 give staKO because the entry is incomplete. A negative or NaN dimension
// also ends there, as it passes neither test.
TOrmaStatus ExcavationStatus(double length, double width, double height) {
  if (length > 0 && width > 0 && height > 0) return staOk;
  if (length == 0 && width == 0 && height == 0) return staNOT;
  return staKO;
}

std::vector<TChoiceEntry> IntFloorThicknessChoices(TLCAIntFloorType floorType) {
  // Indexed by the value of the thickness enumerator, so the texts must keep the order of that
  // enumeration.
  static const char* const cm[] = {"14cm", "16cm", "18cm", "20cm", "22cm",
                                   "24cm", "26cm", "28cm", "30cm", "40cm"};
  std::vector<int> offered;
  switch (floorType) {
    case ifBetondecke:
      offered = {ifT3, ifT4, ifT5, ifT7, ifT8, ifT9, ifT10};
      break;
    case ifBrettstapeldecke:
      offered = {ifT1, ifT3, ifT4, ifT5, ifT6};
      break;
    // Also catches a value outside the enumeration, so the list is never empty;
    // OfferedFloorThickness relies on that when it takes the first entry.
    default:  // ifHolzhohlkastendecke
      offered = {ifT3, ifT4, ifT5, ifT6, ifT7};
      break;
  }
  std::vector<TChoiceEntry> out;
  for (int t : offered) out.push_back({QString::fromLatin1(cm[t]), t});
  return out;
}

TLCAIntFloorThickness OfferedFloorThickness(TLCAIntFloorType floorType, TLCAIntFloorThickness stored) {
  const std::vector<TChoiceEntry> choices = IntFloorThicknessChoices(floorType);
  for (const TChoiceEntry& e : choices)
    if (e.value == stored) return stored;
  // If ifT6 is stored and the type is ifBetondecke, which does not offer it, the result is ifT3.
  return TLCAIntFloorThickness(choices.front().value);
}

// From "a=1.5||b=x" comes one row, a with 1.5, while "b=x" goes to unreadable. Entries are
// appended to that list without clearing it first, so the caller should pass an empty one.
QList<TPrepWorkRow> PrepWorkTextToRows(const QString& text, QStringList* unreadable) {
  // A run of bars and blanks counts as one separator, so a type identifier cannot contain a blank.
  static const QRegularExpression separators(QStringLiteral("[|\\s]+"));
  QList<TPrepWorkRow> rows;
  for (QString entry : text.split(separators, Qt::SkipEmptyParts)) {
    // Quotes are dropped before the entry is examined, so they are also gone from what lands in
    // unreadable.
    entry.remove(QLatin1Char('"'));
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    long double q = 0;
    // A position of -1 means no equals sign and 0 means an empty type; both are refused.
    // Finiteness is tested after narrowing to double, since a long double can hold values that a
    // double cannot.
    if (eq <= 0 || !TryStrToFloatDot(entry.mid(eq + 1), q) || !std::isfinite(double(q))) {
      if (unreadable) *unreadable << entry;
      continue;
    }
    rows.append({entry.left(eq), double(q)});
  }
  return rows;
}

// Rows a with 1.5, an empty type with 2 and b with 3 give "a=1.5|b=3". For the text to be read
// back unchanged, a type must not contain a bar, an equals sign, a quote or an inner blank.
QString PrepWorkRowsToText(const QList<TPrepWorkRow>& rows) {
  QStringList parts;
  for (const TPrepWorkRow& r : rows)
    if (!r.type.trimmed().isEmpty()) parts << r.type.trimmed() + QLatin1Char('=') + FloatToStrDot(r.quantity);
  return parts.join(QLatin1Char('|'));
}

bool ReadTypedNumber(const QString& text, double& value) {
  QString t = text.trimmed();
  // More than one separator is refused, not interpreted: "1,234.5" could otherwise be misread. A
  // single comma becomes a point below, so " 12,5 " gives 12.5.
  if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  long double v = 0;
  if (!TryStrToFloatDot(t, v) || !std::isfinite(double(v))) return false;
  // Assigned only after all checks have passed, so a caller's previous value survives a failed
  // reading.
  value = double(v);
  return true;
}

bool ReadTypedUnsignedNumber(const QString& text, double& value) {
  const QString t = text.trimmed();
  // Comparing with '0' to '9' also refuses digits of other scripts, which QChar::isDigit would
  // accept. An empty text passes this loop and is turned down by ReadTypedNumber.
  for (const QChar c : t)
    if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char(','))
      return false;
  return ReadTypedNumber(t, value);
}

TSituationTexts SituationTexts(const TOrmaCalcOptions& o, const TTranslateProc& translate) {
  const auto num = [](long double v) { return FormatDisplayDigits(double(v)); };
  // Shared by the interior and exterior sides. A number follows only for the constant and the
  // variable type; any other type gets the general text, since a single figure could not describe
  // it.
  const auto temp = [&](TOrmaTempType type, long double constant, long double delta) {
    switch (type) {
      case ormaTT_Constant:
        return TranslateOrDefault(translate, QStringLiteral("SituConst"), QStringLiteral("const.")) +
               QLatin1Char(' ') + num(constant);
      case ormaTT_varDelta:
        return TranslateOrDefault(translate, QStringLiteral("SituVar"), QStringLiteral("var.")) +
               QLatin1Char(' ') + num(delta);
      default:
        return TranslateOrDefault(translate, QStringLiteral("SituValues"),
                                  QStringLiteral("Valeurs spécifiques"));
    }
  };
  // Humidity has no variable case as temperature does: ormaHT_Ext gives the automatic text without
  // a number.
  const auto hum = [&](TOrmaHrType type, long double constant) {
    switch (type) {
      case ormaHT_Ext:
        return TranslateOrDefault(translate, QStringLiteral("SituAuto"), QStringLiteral("auto"));
      case ormaHT_Constant:
        return TranslateOrDefault(translate, QStringLiteral("SituConst"), QStringLiteral("const.")) +
               QLatin1Char(' ') + num(constant);
      default:
        return TranslateOrDefault(translate, QStringLiteral("SituValues"),
                                  QStringLiteral("Valeurs spécifiques"));
    }
  };
  // Joins both parts into one line; with the default texts, a constant 20 and automatic humidity
  // this reads like "temp: const. 20  / humid: auto".
  const auto side = [&](const QString& t, const QString& h) {
    return TranslateOrDefault(translate, QStringLiteral("SituTemp"), QStringLiteral("temp:")) +
           QLatin1Char(' ') + t + QStringLiteral("  / ") +
           TranslateOrDefault(translate, QStringLiteral("SituHumid"), QStringLiteral("humid:")) +
           QLatin1Char(' ') + h;
  };
  TSituationTexts s;
  switch (o.OwnerEnvAgainst) {
    case uag_ext:
      s.situation = TranslateOrDefault(translate, QStringLiteral("against_0_Enveloppe"),
                                       QStringLiteral("contre extérieur"));
      break;
    case uag_Earth:
      s.situation = TranslateOrDefault(translate, QStringLiteral("against_1_Enveloppe"),
                                       QStringLiteral("contre terre"));
      break;
    default:
      s.situation = TranslateOrDefault(translate, QStringLiteral("against_others"),
                                       QStringLiteral("autres situations"));
      break;
  }
  s.interior = side(temp(o.TiType, o.TiConst, o.TiVarDelta), hum(o.HriType, o.HriConst));
  s.exterior = side(temp(o.TeType, o.TeConst, o.TeVarDelta), hum(o.HreType, o.HreConst));
  return s;
}
