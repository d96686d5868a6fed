#pragma once

// Small company library files written into temporary folders for the registry tests: invented sample
// materials, one layer each unless told otherwise.

#include <QFile>
#include <QString>
#include <QStringList>

namespace testlib {

struct Layer {
  QString id;
  double lambda = 0.04;
  double density = 30;
  QString country;  // empty: an entry without country
};

struct Material {
  QString id;
  QString name;
  QString group = QStringLiteral("Insulation");
  std::vector<Layer> layers;
};

// A GUID text whose last digits are n.
inline QString Guid(int n, char16_t kind = u'A') {
  return QStringLiteral("A1B2C3D4-0000-4000-8000-%1%2").arg(QChar(kind)).arg(n, 11, 10, QChar(u'0'));
}

inline QString MaterialXml(const Material& m) {
  QString x = QStringLiteral(
                  "  <material id=\"%1\" readonly=\"0\" type=\"simple\">\n"
                  "    <information group=\"%2\" wall=\"1\"><names><name lang=\"en\">%3</name></names>"
                  "</information>\n    <layers>\n")
                  .arg(m.id, m.group, m.name);
  // Consecutive layers with one identifier are one layer with an entry per country.
  for (std::size_t i = 0; i < m.layers.size(); ++i) {
    const Layer& l = m.layers[i];
    if (i == 0 || m.layers[i - 1].id != l.id) x += QStringLiteral("      <layer id=\"%1\">").arg(l.id);
    const QString c = l.country.isEmpty() ? QString() : QStringLiteral(" country=\"%1\"").arg(l.country);
    x += QStringLiteral(
             "<thermal%1 lambda_value=\"%2\" mu_min=\"1\" mu_max=\"2\" therm_capa=\"0.28\"/>"
             "<physical%1 density=\"%3\"/>")
             .arg(c)
             .arg(l.lambda)
             .arg(l.density);
    if (i + 1 == m.layers.size() || m.layers[i + 1].id != l.id) x += QStringLiteral("</layer>\n");
  }
  return x + QStringLiteral("    </layers>\n  </material>\n");
}

// companyAttrs: the root's attributes besides the XML version, e.g. company="P" companyid="…" ver="3".
// The library's required attributes that are not given are added (version 1, creation date 46000).
inline QByteArray LibraryXml(QString companyAttrs, const std::vector<Material>& materials) {
  if (!companyAttrs.contains(QStringLiteral("company="))) companyAttrs += QStringLiteral(" company=\"\"");
  if (!companyAttrs.contains(QStringLiteral("ver="))) companyAttrs += QStringLiteral(" ver=\"1\"");
  if (!companyAttrs.contains(QStringLiteral("crd="))) companyAttrs += QStringLiteral(" crd=\"46000\"");
  QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<materials %1 verXML=\"4\">\n")
                  .arg(companyAttrs);
  for (const Material& m : materials) x += MaterialXml(m);
  return (x + QStringLiteral("</materials>\n")).toUtf8();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One material with one layer.
inline Material Simple(int n, const QString& name, double lambda = 0.04,
                       const QString& group = "Insulation") {
  return Material{Guid(n, u'A'), name, group, {Layer{Guid(n, u'B'), lambda, 30, QString()}}};
}

}  // namespace testlib
