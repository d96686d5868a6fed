// vitrel-matdbdata: makes the program folder's shipped material libraries from the sources of data-src/matdb.
//
//   vitrel-matdbdata --materials CSV --components CSV --constructions CSV --kbob2022 CSV --out FILE
//                    --user FILE
//
// --out is the company library of generic materials, --user the program's empty user library. Materials,
// layers, variations and constructions get fixed name-based identifiers, so projects that refer to them
// keep finding them when the library is made again. Every KBOB 2022 data set named by a material or a
// variation must be a material of the KBOB 2022 table (--kbob2022, the table the LCA data files are made
// from), and every layer of a construction of a material of fixed thicknesses must be one of them (a
// material of any thickness takes any thickness above 0): otherwise the tool
// names the line and exits with 1, which fails the build. The "air" column of a construction gives the air
// option (ventilation) written on each of its layers of a material of group Air; an option the
// construction string does not know, or one on a construction without air layer, fails the build too.
// A variation's impact values (UBP, NRE, GWP, CED of components.csv) become its impact entry, which the
// element LCA of a catalogue element reads; a variation is given all four or none.

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <cmath>
#include <cstdio>

#include "uConstruction.h"
#include "uHelpers.h"
#include "uMatDBLCA.h"
#include "uMatDBLibrary.h"
#include "uMathematique.h"

namespace {

// Namespace of the library's name-based identifiers.
const QUuid MaterialKeyNamespace(QStringLiteral("{2f6c1a9e-8d3b-4f47-b0e5-6a9c3d1e7f24}"));
const QString LibraryCompany = QStringLiteral("Vitrel generic materials");
const QString UserLibraryCompany = QStringLiteral("Custom");
const QString ShippedCountry = QStringLiteral("CH");
const QStringList NameLanguages = {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"),
                                   QStringLiteral("en")};
const QDate LibraryDate(2026, 1, 1);
const QDate DayZero(1899, 12, 30);
constexpr int LibraryVersion = 1;
constexpr int LifespanDefault = 60;
constexpr double MillimetresPerMetre = 1000.0;
constexpr double ThicknessTolerance = 1e-9;
const QString ConstructionStringHead = QStringLiteral("001[1;0:");
// The impact values a component's variation may carry (columns of components.csv and impact properties).
const char* const ComponentImpactColumns[] = {"UBP", "NRE", "GWP", "CED"};

int fail(const QString& message) {
  std::fprintf(stderr, "vitrel-matdbdata: %s\n", qPrintable(message));
  return 1;
}

QString keyId(const QString& key) {
  return QUuid::createUuidV5(MaterialKeyNamespace, key).toString(QUuid::WithoutBraces).toUpper();
}

// Data lines split at ";" (the header first), with their line numbers.
bool readCsv(const QString& file, QList<QStringList>& rows, QList<int>& lineNumbers, QString& error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = QStringLiteral("cannot read %1").arg(file);
    return false;
  }
  int n = 0;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
    ++n;
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    rows.append(line.split(u';'));
    lineNumbers.append(n);
  }
  if (rows.isEmpty()) {
    error = QStringLiteral("%1 has no header").arg(file);
    return false;
  }
  return true;
}

// The identifiers of the materials of the KBOB 2022 table (first column, braced, upper case).
bool readKbobCodes(const QString& file, QSet<QString>& codes, QString& error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = QStringLiteral("cannot read %1").arg(file);
    return false;
  }
  bool header = true;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (header) {
      header = false;
      continue;
    }
    const QString code = raw.section(u';', 0, 0).trimmed().toUpper();
    if (!code.isEmpty()) codes.insert(code);
  }
  return true;
}

bool toNumber(const QString& text, double& value) {
  long double v = 0;
  if (!TryStrToFloatDot(text.trimmed(), v)) return false;
  value = double(v);
  return true;
}

struct Columns {
  QHash<QString, int> index;
  explicit Columns(const QStringList& header) {
    for (int i = 0; i < header.size(); ++i) index.insert(header[i].trimmed(), i);
  }
  QString at(const QStringList& row, const char* name) const {
    return row.value(index.value(QString::fromLatin1(name), -1)).trimmed();
  }
};

void addNames(TBasicMaterialDB& mat, const Columns& cols, const QStringList& row) {
  for (const QString& lang : NameLanguages)
    mat.addName(lang, QString(), cols.at(row, qPrintable(QStringLiteral("name_") + lang)));
}

void addExplanation(TBasicMaterialDB& mat, const QString& text) {
  auto* info = mat.information();
  info->AppendArrayItem(info->Explanations, TOMatdb_explanation::StaticClass());
  static_cast<TOMatdb_explanation&>(*info->Explanations.back()).text = text;
}

TLCADataVersionLCACode kbobCode(const QString& code) {
  TLCADataVersionLCACode codes;
  codes[datKBOB2022] = code;
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QHash<QString, QString> args;
  const QStringList list = app.arguments();
  for (int i = 1; i + 1 < list.size(); i += 2) args.insert(list[i], list[i + 1]);
  for (const char* a : {"--materials", "--components", "--constructions", "--kbob2022", "--out", "--user"})
    if (!args.contains(QString::fromLatin1(a))) return fail(QStringLiteral("missing argument %1").arg(a));

  QString error;
  QSet<QString> kbob;
  if (!readKbobCodes(args["--kbob2022"], kbob, error)) return fail(error);
  auto checkCode = [&](const QString& code, const QString& where) {
    if (code.isEmpty() || kbob.contains(code.toUpper())) return true;
    std::fprintf(stderr,
                 "vitrel-matdbdata: %s names the KBOB 2022 data set %s, which the KBOB 2022 table "
                 "does not hold\n",
                 qPrintable(where), qPrintable(code));
    return false;
  };

  TMaterialsDB lib(nullptr, matorgApplication, false);
  lib.SetCompany(LibraryCompany);
  lib.SetCompanyId(QString::fromLatin1(kApplicationCompanyId));
  lib.SetVersion(LibraryVersion);
  lib.SetCreationDate(double(DayZero.daysTo(LibraryDate)));

  // ---- layered materials ----
  QSet<QString> layered;        // keys of the layered materials
  QSet<QString> airKeys;        // keys of the layered materials of group Air
  QSet<QString> freeThickness;  // keys of the materials that take any thickness
  {
    QList<QStringList> rows;
    QList<int> lines;
    const QString file = args["--materials"];
    if (!readCsv(file, rows, lines, error)) return fail(error);
    const Columns cols(rows[0]);
    for (int r = 1; r < rows.size(); ++r) {
      const QStringList& row = rows[r];
      const QString where = QStringLiteral("%1 line %2").arg(file).arg(lines[r]);
      const QString key = cols.at(row, "key");
      double lambda = 0, rho = 0, c = 0, mu = 0;
      if (key.isEmpty() || !toNumber(cols.at(row, "lambda"), lambda) || !toNumber(cols.at(row, "rho"), rho) ||
          !toNumber(cols.at(row, "c"), c) || !toNumber(cols.at(row, "mu"), mu) || lambda <= 0 || rho <= 0)
        return fail(where + QStringLiteral(": bad key or value"));
      const QString code = cols.at(row, "kbob2022");
      if (!checkCode(code, where)) return 1;
      auto mat = std::make_unique<TSimpleMaterialDB>();
      mat->id = keyId(key);
      mat->information()->setGroupkind(GroupKindFromName(cols.at(row, "group")));
      mat->information()->color = qint32(GroupKindColor(GroupKindFromName(cols.at(row, "group"))));
      mat->information()->BrushStyle = GroupKindHatch(GroupKindFromName(cols.at(row, "group")));
      addNames(*mat, cols, row);
      mat->information()->addcountry(ShippedCountry, 0, 0);
      addExplanation(*mat, QStringLiteral("Source: ") + cols.at(row, "source"));
      const QString fixed = cols.at(row, "fixed");
      if (!fixed.isEmpty() && fixed != QLatin1String("1"))
        return fail(where + QStringLiteral(": bad fixed flag ") + fixed);
      QStringList ids;  // one per listed thickness, made from the key and the thickness
      QList<double> thicknesses;
      for (const QString& t : cols.at(row, "thicknesses").split(u'|')) {
        double thick = 0;
        if (!toNumber(t, thick) || thick <= 0) return fail(where + QStringLiteral(": bad thickness ") + t);
        ids << keyId(key + u'/' + t.trimmed());
        thicknesses << thick;
      }
      auto addLayer = [&](const QString& id, double thick) {
        auto* layer = mat->AddLayer();
        layer->id = id;
        layer->addGeometry(QString(), thick, QString(), QString(), QString());
        // Libraries hold the specific heat in Wh/(kg K); the sources give J/(kg K).
        layer->addThermal(QString(), lambda, 0, mu, mu, c / double(SecondsPerHour), 0, 0, 0, 0, 0);
        layer->addPhysical(QString(), 0, 0, 0, 0, rho, 0, QString(), QString(), QString(), QString());
        if (!code.isEmpty()) layer->AddLCA(kbobCode(code), QString());
        return layer;
      };
      if (fixed.isEmpty()) {
        // Any thickness: one layer without fixed thickness; the identifiers the layers of the listed
        // thicknesses had stay its aliases, so constructions that name them still find the material.
        auto* layer = addLayer(ids.front(), 0);
        layer->aliases = QStringList(ids.mid(1)).join(u',');
        freeThickness.insert(key);
      } else {
        for (int i = 0; i < ids.size(); ++i) addLayer(ids[i], thicknesses[i]);
      }
      layered.insert(key);
      if (mat->information()->groupkind() == mdbGrpAir) airKeys.insert(key);
      try {
        lib.add(std::move(mat), QString());
      } catch (const std::exception& e) {
        return fail(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      }
    }
  }

  // ---- components with variations ----
  {
    QList<QStringList> rows;
    QList<int> lines;
    const QString file = args["--components"];
    if (!readCsv(file, rows, lines, error)) return fail(error);
    const Columns cols(rows[0]);
    for (int r = 1; r < rows.size(); ++r) {
      const QStringList& row = rows[r];
      const QString where = QStringLiteral("%1 line %2").arg(file).arg(lines[r]);
      const QString key = cols.at(row, "component");
      double thick = 0, density = 0, uWithout = 0, uWith = 0;
      if (key.isEmpty() || !toNumber(cols.at(row, "thick"), thick) ||
          !toNumber(cols.at(row, "density"), density) || !toNumber(cols.at(row, "U_without"), uWithout) ||
          !toNumber(cols.at(row, "U_with"), uWith))
        return fail(where + QStringLiteral(": bad key or value"));
      // The variation's impact values, as a manufacturer declares them (all of them or none).
      std::vector<std::pair<QString, double>> impacts;
      for (const char* name : ComponentImpactColumns) {
        const QString text = cols.at(row, name);
        double value = 0;
        if (text.isEmpty()) continue;
        if (!toNumber(text, value) || value < 0)
          return fail(where + QStringLiteral(": bad impact value %1 %2").arg(QLatin1String(name), text));
        impacts.emplace_back(QString::fromLatin1(name), value);
      }
      if (!impacts.empty() && impacts.size() != std::size(ComponentImpactColumns))
        return fail(where + QStringLiteral(": impact values UBP, NRE, GWP and CED are given together"));
      const QString code = cols.at(row, "kbob2022");
      if (!checkCode(code, where)) return 1;
      const QString id = keyId(key);
      int index = lib.IndexOfMaterialId(id);
      if (index < 0) {
        auto btk = std::make_unique<TBTKMaterialDB>();
        btk->id = id;
        btk->information()->setGroupkind(mdbGrpGlas);
        addNames(*btk, cols, row);
        btk->information()->addcountry(ShippedCountry, 0, 0);
        addExplanation(*btk, QStringLiteral("Sample data: typical window U-values and impact values, not a "
                                            "measured or declared product"));
        index = lib.add(std::move(btk), QString());
      }
      auto* btk = static_cast<TBTKMaterialDB*>(lib.GetMaterials(index));
      auto* v = btk->AddVariation();
      v->id = keyId(key + u'/' + cols.at(row, "variation"));
      v->addGeometry(QString(), thick, density);
      v->addThermal(QString(), uWithout, uWith, 0, 0, 0, 0, 0, false);
      if (!code.isEmpty()) v->AddLCIA(0, 0, 0, 0, QString(), kbobCode(code));
      if (!impacts.empty()) {
        auto* lcia = static_cast<TOMatdb_lcia*>(
            v->lcia[v->AppendArrayItem(v->lcia, TOMatdb_vlcia::StaticClass())].get());
        for (const auto& [name, value] : impacts) lcia->SetManufacturerData(name, value);
      }
    }
  }

  // ---- constructions ----
  {
    QList<QStringList> rows;
    QList<int> lines;
    const QString file = args["--constructions"];
    if (!readCsv(file, rows, lines, error)) return fail(error);
    const Columns cols(rows[0]);
    const QHash<QString, TMaterialsDBConsDesignUsage> usages = {
        {"wall", consDesignForWall}, {"roof", consDesignForRoof}, {"floor", consDesignForFloor}};
    for (int r = 1; r < rows.size(); ++r) {
      const QStringList& row = rows[r];
      const QString where = QStringLiteral("%1 line %2").arg(file).arg(lines[r]);
      const QString key = cols.at(row, "key");
      if (key.isEmpty() || !usages.contains(cols.at(row, "usage")))
        return fail(where + QStringLiteral(": bad key or usage"));
      // The ventilation of the construction's air layers, as the construction string's air option writes it.
      const QString air = cols.at(row, "air").toUpper();
      const TMatLayerAirOption airOption = StrToAirOption(air);
      if (AirOptionToStr(airOption) != air) return fail(where + QStringLiteral(": bad air option ") + air);
      bool hasAir = false;
      QString text = ConstructionStringHead;
      for (const QString& item : cols.at(row, "layers").split(u'|')) {
        const QStringList parts = item.split(u':');
        double thick = 0, life = LifespanDefault;
        if (parts.size() != 3 || !layered.contains(parts[0]) || !toNumber(parts[1], thick) ||
            !toNumber(parts[2], life))
          return fail(where + QStringLiteral(": bad layer ") + item);
        const auto* mat =
            static_cast<TSimpleMaterialDB*>(lib.GetMaterials(lib.IndexOfMaterialId(keyId(parts[0]))));
        const TOMatdb_layer* layer = nullptr;
        if (freeThickness.contains(parts[0])) {
          if (thick > 0 && mat->LayerCount() > 0) layer = mat->GetLayer(0);
          if (!layer)
            return fail(where + QStringLiteral(": bad thickness of %1: %2 mm").arg(parts[0], parts[1]));
        } else {
          layer = mat->FindLayerByThickness(thick, ShippedCountry);
          if (!layer ||
              std::abs(double(layer->GetGeometryInfo(ShippedCountry)->thick) - thick) > ThicknessTolerance)
            return fail(where + QStringLiteral(": %1 has no layer of %2 mm").arg(parts[0], parts[1]));
        }
        QString options;
        if (airKeys.contains(parts[0])) {
          hasAir = true;
          if (airOption != airStatic) options = QStringLiteral("(A") + air + u')';
        }
        text += QString::number(int(life)) + u'$' + FloatToStrDot(thick / MillimetresPerMetre) + u'@' +
                layer->id + u'.' + ShippedCountry + options + u';';
      }
      if (airOption != airStatic && !hasAir)
        return fail(where + QStringLiteral(": air option %1 without an air layer").arg(air));
      text += u']';
      auto cons = std::make_unique<TConstructionMaterialDB>();
      cons->id = keyId(key);
      addNames(*cons, cols, row);
      cons->construction()->Construction = text;
      cons->construction()->source = QStringLiteral("Sample build-up of the shipped library");
      cons->construction()->consref = LibraryCompany;
      cons->construction()->DesignUsage = usages[cols.at(row, "usage")];
      lib.add(std::move(cons), QString());
    }
  }

  auto save = [](TMaterialsDB& db, const QString& file) {
    QByteArray data;
    if (db.SaveToBytes(data, file) != mdbOk) return fail(db.LastError());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
      return fail(QStringLiteral("cannot write %1").arg(file));
    return 0;
  };
  if (int rc = save(lib, args["--out"])) return rc;
  TMaterialsDB user(nullptr, matorgUser, true);
  user.SetCompany(UserLibraryCompany);
  user.SetCompanyId(QString::fromLatin1(kSavedCompanyId));
  user.SetVersion(LibraryVersion);
  return save(user, args["--user"]);
}
