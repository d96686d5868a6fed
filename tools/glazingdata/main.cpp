// vitrel-glazingdata: makes the program folder's main glazing catalogue from the sources of data-src/glazing.
//
//   vitrel-glazingdata --src CSV --samples CSV --out FILE
//
// --src is the EnergyPlus glazing list (name, centre-of-glass U at US rating conditions, SHGC, solar and
// visible transmittance); --samples the labelled sample entries (name, kind, U, g, g2, visible transmittance,
// panes, gas, thickness, optional fixed key). Lines starting with '#' are comments; the first other line is
// the header. Entries get fixed name-based keys. The tool stops at the first bad line with a message naming
// it and exits with 1.

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QUuid>
#include <cstdio>

#include "uGlazing.h"
#include "uHelpers.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"

namespace {

// Namespace of the catalogue's name-based keys.
const QUuid GlazingKeyNamespace(QStringLiteral("{6b0f3d1e-4c57-4a8e-9d2b-8f1c5e7a2b90}"));
constexpr int ShippedOrigin = 1;
constexpr int NormEN673 = 1;
constexpr int NormNFRC = 3;
const QString NormNFRCText = QStringLiteral("NFRC 100 centre of glass (US rating conditions)");
const QString NormEN673Text = QStringLiteral("EN673/EN410");
const QString EnergyPlusSupplier = QStringLiteral("EnergyPlus WindowConstructs (LBNL)");
const QString SampleSupplier = QStringLiteral("Sample data");
const QStringList Languages = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                               QStringLiteral("it")};

int fail(const QString& message) {
  std::fprintf(stderr, "vitrel-glazingdata: %s\n", qPrintable(message));
  return 1;
}

// The data lines of a CSV file split at commas (the header first); false with a message on a read error.
bool readCsv(const QString& file, QList<QStringList>& rows, QString& error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = QStringLiteral("cannot read %1").arg(file);
    return false;
  }
  for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    rows.append(line.split(u','));
  }
  if (rows.isEmpty()) {
    error = QStringLiteral("%1 has no header").arg(file);
    return false;
  }
  return true;
}

struct Entry {
  QString name;
  int kind = kGlzKindGlazing;
  double u = 0, g = 0, g2 = 0, tvis = 0, thick = 0;
  int panes = 0, norm = NormEN673;
  QString gas, supplier, normText, key;
};

int panesOfName(const QString& name) {
  if (name.startsWith(QStringLiteral("Sgl"))) return 1;
  if (name.startsWith(QStringLiteral("Dbl"))) return 2;
  if (name.startsWith(QStringLiteral("Trp"))) return 3;
  if (name.startsWith(QStringLiteral("Quadruple"))) return 4;
  return 0;
}

QString gasOfName(const QString& name) {
  if (name.contains(QStringLiteral("Krypton"))) return QStringLiteral("Krypton");
  if (name.contains(QStringLiteral(" Arg"))) return QStringLiteral("Argon");
  if (name.contains(QStringLiteral(" Air"))) return QStringLiteral("Air");
  return QString();
}

bool number(const QString& text, double& value) {
  long double v = 0;
  if (!TryStrToFloatDot(text.trimmed(), v)) return false;
  value = double(v);
  return true;
}

void append(TMemTable& t, const Entry& e) {
  t.append();
  t.field(QStringLiteral("uqid"))
      .setAsString(
          !e.key.isEmpty()
              ? e.key
              : QUuid::createUuidV5(GlazingKeyNamespace, e.name).toString(QUuid::WithoutBraces).toUpper());
  for (const QString& code : Languages) t.field(QStringLiteral("display-") + code).setAsString(e.name);
  t.field(QStringLiteral("Gg")).setAsFloat(e.g);
  t.field(QStringLiteral("Gp")).setAsFloat(e.g2);
  t.field(QStringLiteral("U")).setAsFloat(e.u);
  t.field(QStringLiteral("TLum")).setAsFloat(e.tvis);
  t.field(QStringLiteral("RLum")).setAsFloat(0);
  t.field(QStringLiteral("GlzType")).setAsInteger(e.kind);
  t.field(QStringLiteral("srcType")).setAsInteger(ShippedOrigin);
  t.field(QStringLiteral("idNorme")).setAsInteger(e.norm);
  t.field(QStringLiteral("Supplier")).setAsString(e.supplier);
  t.field(QStringLiteral("Norme")).setAsString(e.normText);
  t.field(QStringLiteral("NbGlz")).setAsInteger(e.panes);
  t.field(QStringLiteral("Gas")).setAsString(e.gas);
  t.field(QStringLiteral("Qi")).setAsFloat(0);
  t.field(QStringLiteral("thick")).setAsFloat(e.thick);
  t.post();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString src, samples, out;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QStringLiteral("--src"))
      src = args[i + 1];
    else if (args[i] == QStringLiteral("--samples"))
      samples = args[i + 1];
    else if (args[i] == QStringLiteral("--out"))
      out = args[i + 1];
  }
  if (src.isEmpty() || samples.isEmpty() || out.isEmpty())
    return fail(QStringLiteral("usage: vitrel-glazingdata --src CSV --samples CSV --out FILE"));

  TMemTable table;
  DefineGlazingFileFields(table);
  table.open();
  QString error;

  QList<QStringList> rows;
  if (!readCsv(src, rows, error)) return fail(error);
  for (int i = 1; i < rows.size(); ++i) {
    const QStringList& r = rows[i];
    Entry e;
    if (r.size() < 5 || !number(r[1], e.u) || !number(r[2], e.g) || !number(r[4], e.tvis))
      return fail(QStringLiteral("%1: bad line %2").arg(src, r.join(u',')));
    e.name = r[0].trimmed();
    e.g2 = e.g;
    e.panes = panesOfName(e.name);
    e.gas = gasOfName(e.name);
    e.supplier = EnergyPlusSupplier;
    e.norm = NormNFRC;
    e.normText = NormNFRCText;
    append(table, e);
  }

  rows.clear();
  if (!readCsv(samples, rows, error)) return fail(error);
  for (int i = 1; i < rows.size(); ++i) {
    const QStringList& r = rows[i];
    Entry e;
    double kind = 0, panes = 0;
    if (r.size() < 9 || !number(r[1], kind) || !number(r[2], e.u) || !number(r[3], e.g) ||
        !number(r[4], e.g2) || !number(r[5], e.tvis) || !number(r[6], panes) ||
        (!r[8].trimmed().isEmpty() && !number(r[8], e.thick)))
      return fail(QStringLiteral("%1: bad line %2").arg(samples, r.join(u',')));
    e.name = r[0].trimmed();
    e.kind = int(kind);
    e.panes = int(panes);
    e.gas = r[7].trimmed();
    if (r.size() > 9) e.key = r[9].trimmed().toUpper();
    e.supplier = SampleSupplier;
    e.norm = NormEN673;
    e.normText = NormEN673Text;
    append(table, e);
  }

  try {
    TMemTableCsv::saveToFile(table, out, csvGlazingFormat());
  } catch (const EMemTableError& e) {
    return fail(e.message());
  }
  return 0;
}
