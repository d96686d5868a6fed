/*
 * Checks the two written forms of a construction, a compact string and XML, and the identifier
 * made from the string. Shared sample constructions are written, read back with the test materials
 * as registry and compared; the XML test first reduces the expected sections to what XML keeps.
 * Further tests fix the exact text written, the looser notations accepted, the texts refused and
 * the state left after a refusal. The identifier is a digest of the string, so a change to the
 * string format also changes the identifiers.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "ConstructionTestMaterials.h"
#include "uConstructionString.h"
#include "uHelpersXml.h"

namespace physics_test_construction_string {

namespace {

// One set serves both for building layers and as the registry for reading. The readers look
// materials up in it, so a layer that was read points to the same object as the one written.
const TestMaterials& Mats() {
  static const TestMaterials materials;
  return materials;
}

using M = TestMaterials;

TMatSection Section(std::initializer_list<TMatLayer> layers, long double proportion = 1) {
  TMatSection s;
  s.layers = layers;
  s.relativeProportion = proportion;
  return s;
}

// External wall: plaster, concrete, insulation, render.
TMatSections Wall() {
  return {Section({Mats().Layer(M::Plaster, 0.01L), Mats().Layer(M::Concrete, 0.2L),
                   Mats().Layer(M::Insulation, 0.16L), Mats().Layer(M::Render, 0.01L)})};
}

// A layer that uses every option of the string form.
TMatLayer LayerWithAllOptions() {
  // The two structure options are set together, which the comparison after reading has to find
  // again: the string keeps both and does not reduce them to one.
  TMatLayer l = Mats().Layer(M::Insulation, 0.12L);
  l.Lifespan = 40;
  l.eBKPh = "E02.02";
  l.AirVoidsLevel = airVo_Circulation;
  l.OtherOptions = {layOptIntegratedHeating,   layOptNotRenewed,  layOptSupStruct,
                    layOptSupStructNonBearing, layOptNotInUValue, layOptReused};
  l.massLCA = 3.5L;
  l.InvertedRoof = {true, 2.5L, true, 0.75L, 0.04L};
  // The fixing values are compared only while this flag is on; without it the round trip could
  // lose them unnoticed.
  l.MechFixLCA.meFixIsLCA = true;
  l.MechFixLCA.meFixDataType = 1;
  l.MechFixLCA.meFixImpNRE = 42.5L;
  l.MechFixLCA.meFixImpGWP = 2.75L;
  l.MechFixLCA.meFixImpCED = 50;
  l.MechFixLCA.meFixImpUBP = 12000;
  l.MechFixLCA.meFixIsMass = true;
  l.MechFixLCA.meFixMass = 0.012L;
  l.MechFixLCA.meFixL2 = 0.05L;
  return l;
}

// Constructions that the string keeps whole.
std::vector<std::pair<const char*, TMatSections>> StringCases() {
  // Both round trips, string and XML, run over this list. A new entry has to survive the string
  // unchanged, and its first share must not be 0, because the XML test divides by it.
  std::vector<std::pair<const char*, TMatSections>> cases;
  cases.push_back({"single wall", Wall()});

  // The board has a fixed thickness of 0.0125 m that replaces the written one on reading, so a
  // different value here would not come back.
  TMatSections framed = {Section({Mats().Layer(M::Board, 0.0125L), Mats().Layer(M::Insulation, 0.2L),
                                  Mats().Layer(M::Render, 0.02L)},
                                 3),
                         Section({Mats().Layer(M::Board, 0.0125L), Mats().Layer(M::Timber, 0.2L),
                                  Mats().Layer(M::Render, 0.02L)},
                                 0.5L)};
  framed[1].offset = 0.015L;
  cases.push_back({"two sections, proportions and offset", framed});

  TMatSections captioned = framed;
  // The caption holds the separators of the string form and the escape character itself, so it
  // returns whole only if each of them is escaped.
  captioned[0].caption = "Feld; [Dämmung] \"a:b\" & 'c' | (d) $e @f ^g";
  captioned[1].caption = "Ständer";
  // A caption or a display area other than 1 makes the writer use version 002.
  captioned[0].FirstSectionDisplayArea = 2.5L;
  captioned[1].FirstSectionDisplayArea = 7;
  cases.push_back({"captions and display areas", captioned});

  TMatSections ventilated = Wall();
  const TMatLayerAirOption airOptions[] = {airStatic, airLow750VentilExt, airLow1000VentilExt,
                                           airLow1250VentilExt, airStrongVentilExt};
  for (TMatLayerAirOption option : airOptions) {
    TMatLayer air = Mats().Layer(M::Air, 0.03L);
    air.AirOption = option;
    ventilated[0].layers.push_back(air);
  }
  cases.push_back({"air layers of every ventilation", ventilated});

  TMatSections options = Wall();
  options[0].layers.push_back(LayerWithAllOptions());
  TMatLayer chi = Mats().Layer(M::Insulation, 0.1L);
  chi.MechFastener.MeFaType = mfChi;
  chi.MechFastener.MeFaChi = 0.002L;
  chi.MechFastener.MeFaNumPerM2 = 5;
  // Product names stand inside the option list of a layer, where an unescaped "|" or ")" would end
  // the option early.
  chi.MechFastener.MeFaProduct = "Dübel; Typ [A|B] (x)^2 $3 @4 & Co";
  chi.AirVoidsLevel = airVo_noCirculation;
  options[0].layers.push_back(chi);
  TMatLayer psi = Mats().Layer(M::Insulation, 0.1L);
  psi.MechFastener.MeFaType = mfPSI;
  psi.MechFastener.MeFaPsi = 0.012L;
  psi.MechFastener.meFaPsiLength = 1.25L;
  psi.MechFastener.MeFaProduct = "Rail";
  psi.MechFixLCA.meFixIsLCA = true;
  psi.MechFixLCA.meFixKBOB = "{0E2A0F1C-5B6D-4E7F-8A9B-1C2D3E4F5A6B}";
  psi.MechFixLCA.meFixIsDensity = true;
  psi.MechFixLCA.meFixDensity = 7850;
  options[0].layers.push_back(psi);
  // No type is set, so this is a computed fastener, described by conductivity, count, area and
  // depth instead of a chi or psi value.
  TMatLayer calc = Mats().Layer(M::Insulation, 0.1L);
  calc.MechFastener.MeFaLambda = 50;
  calc.MechFastener.MeFaNumPerM2 = 4;
  calc.MechFastener.MeFaArea = 0.00001L;
  calc.MechFastener.MeFad1 = 0.04L;
  calc.MechFastener.MeFaTotalypenetrate = true;
  options[0].layers.push_back(calc);
  cases.push_back({"layer options, fasteners and fixings", options});
  return cases;
}

}  // namespace

TEST(ConstructionString, WritesTheFormats) {
  TMatSections oneLayer = {Section({Mats().Layer(M::Concrete, 0.2L)})};
  const QString concrete = QString::fromLatin1(M::Concrete);
  // After the version comes the head with share and offset, "1;0". A layer is written as lifespan,
  // "$", thickness, "@", material and the options in parentheses, and ends with ";".
  EXPECT_EQ(MatSectionsToStr(oneLayer), "001[1;0:0$0.2@" + concrete + "(I0r0f0d0t0|M0);]");

  oneLayer[0].caption = " a;b[c] ";
  // The caption brings in version 002, whose head names its values and leaves out those at their
  // default. Outer blanks are trimmed, and a separator becomes "&x" with its two hexadecimal
  // digits: ";" is &x3B, "[" is &x5B and "]" is &x5D.
  EXPECT_EQ(MatSectionsToStr(oneLayer), "002[name=a&x3Bb&x5Bc&x5D:0$0.2@" + concrete + "(I0r0f0d0t0|M0);]");

  TMatLayer l = Mats().Layer(M::Air, 0.04L);
  l.Lifespan = 30;
  l.eBKPh = "C02.01";
  l.AirOption = airStrongVentilExt;
  // Given in the opposite order to the expected text: the writer has its own fixed order, so equal
  // layers give equal strings and equal identifiers.
  l.OtherOptions = {layOptReused, layOptNotRenewed};
  l.AirVoidsLevel = airVo_noCirculation;
  l.MechFastener.MeFaType = mfChi;
  l.MechFastener.MeFaChi = 0.002L;
  l.MechFastener.MeFaNumPerM2 = 5;
  l.MechFastener.MeFaProduct = "X|1";
  l.massLCA = 12.5L;
  // The cost code stands after the closing parenthesis, and the "|" of the product name is written
  // as &x7C to keep it apart from the option separators.
  EXPECT_EQ(MatLayerToStr(l), "30$0.04@" + QString::fromLatin1(M::Air) +
                                  "(ASVE|ONR|ORU|VL1|Fc0.002n5^X&x7C1|I0r0f0d0t0|M12.5)C02.01;");

  // Sections without layers are left out; version 1 keeps proportion and offset of every section.
  TMatSections sparse = {Section({Mats().Layer(M::Concrete, 0.2L)}, 3), TMatSection(),
                         Section({Mats().Layer(M::Concrete, 0.1L)}, 0.5L)};
  sparse[2].offset = 0.02L;
  EXPECT_EQ(MatSectionsToStr(sparse), "001[3;0:0$0.2@" + concrete + "(I0r0f0d0t0|M0);][0.5;0.02:0$0.1@" +
                                          concrete + "(I0r0f0d0t0|M0);]");
  sparse[0].FirstSectionDisplayArea = 4;
  // One display area is enough to switch the whole string to version 002, where the share 3
  // appears as RP=3.
  EXPECT_TRUE(MatSectionsToStr(sparse).startsWith("002[DA=4;RP=3:"));
  EXPECT_EQ(MatSectionsToStr({}), "001");
}

TEST(ConstructionString, RoundTrips) {
  for (const auto& [name, sections] : StringCases()) {
    SCOPED_TRACE(name);
    const QString text = MatSectionsToStr(sections);
    TMatSections read;
    ASSERT_TRUE(StrToMatSections(&Mats(), text, read)) << text.toStdString();
    EXPECT_TRUE(SameMatSections(sections, read)) << text.toStdString();
    // Besides equal sections the text itself must be reproduced, because the identifier is
    // computed from it.
    EXPECT_EQ(MatSectionsToStr(read), text);
  }
}

TEST(ConstructionString, ReadsHandWrittenForms) {
  const QString conc = QString::fromLatin1(M::Concrete);
  const QString ins = QString::fromLatin1(M::Insulation);
  TMatSections s;

  // The head may be empty, and the layer may omit lifespan, options and cost code; the checks
  // below list the defaults used instead.
  ASSERT_TRUE(StrToMatSections(&Mats(), "002[:0.2@" + conc + ";]", s));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].relativeProportion, 1);
  EXPECT_EQ(s[0].FirstSectionDisplayArea, 1);
  EXPECT_EQ(s[0].offset, 0);
  ASSERT_EQ(s[0].layers.size(), 1u);
  EXPECT_EQ(s[0].layers[0].Lifespan, 0);
  EXPECT_EQ(s[0].layers[0].eBKPh, "");
  EXPECT_EQ(s[0].layers[0].massLCA, 0);
  // The pointer is compared, not the id: the reader hands out the registry's own material.
  EXPECT_EQ(s[0].layers[0].material, Mats()[M::Concrete]);

  // A layer without "$" before one with it: each keeps its own lifespan.
  ASSERT_TRUE(
      StrToMatSections(&Mats(), " 001 [ 2 ; 0.01 : 0.2@" + conc + "; 30$0.1@" + ins + "(osp)C02.01;] ", s));
  ASSERT_EQ(s[0].layers.size(), 2u);
  EXPECT_EQ(s[0].relativeProportion, 2);
  EXPECT_EQ(s[0].offset, 0.01L);
  // The first layer has no "$" and the next one has "30$". A search for "$" that runs past the end
  // of a layer would take the 30 for the first one.
  EXPECT_EQ(s[0].layers[0].Lifespan, 0);
  EXPECT_EQ(s[0].layers[1].Lifespan, 30);
  EXPECT_EQ(s[0].layers[1].Thickness, 0.1L);
  EXPECT_TRUE(s[0].layers[1].OtherOptions.contains(layOptSupStruct));
  EXPECT_EQ(s[0].layers[1].eBKPh, "C02.01");

  // Option codes in any case; names of the head without regard to case; unknown names ignored.
  ASSERT_TRUE(StrToMatSections(&Mats(),
                               "002[rp=2;Off=0.5;x=1;NAME=Hall&x3B1:0$0.03@" + QString::fromLatin1(M::Air) +
                                   "(asle1000| vl2 |m4.5|q);]",
                               s));
  EXPECT_EQ(s[0].relativeProportion, 2);
  EXPECT_EQ(s[0].offset, 0.5L);
  // An escape takes exactly two hexadecimal digits, so &x3B1 is ";" followed by the character 1.
  EXPECT_EQ(s[0].caption, "Hall;1");
  EXPECT_EQ(s[0].layers[0].AirOption, airLow1000VentilExt);
  EXPECT_EQ(s[0].layers[0].AirVoidsLevel, airVo_Circulation);
  // The unknown code "q" after the mass is skipped without an error.
  EXPECT_EQ(s[0].layers[0].massLCA, 4.5L);

  // The material's fixed thickness wins; the written one is kept aside.
  ASSERT_TRUE(StrToMatSections(&Mats(), "001[1;0:0$0.5@" + QString::fromLatin1(M::Board) + ";]", s));
  EXPECT_EQ(s[0].layers[0].Thickness, 0.0125L);
  EXPECT_EQ(s[0].layers[0].FileThickness, 0.5L);

  for (const char* empty : {" \t", "001", " 002 "}) {
    // Starting from a filled wall shows that empty text clears the result. Blank text and a bare
    // version number are valid constructions without sections.
    s = Wall();
    EXPECT_TRUE(StrToMatSections(&Mats(), empty, s)) << empty;
    EXPECT_TRUE(s.empty());
  }
}

TEST(ConstructionString, RejectsMalformedText) {
  // This layer is well formed, so each text built with it fails for its one defect in head,
  // brackets or version.
  const QString layer = "0$0.2@" + QString::fromLatin1(M::Concrete) + "(I0r0f0d0t0|M0);";
  const QString cases[] = {
      "003[1;0:" + layer + "]",                                          // unknown version
      "000[1;0:" + layer + "]",                                          //
      "x[1;0:" + layer + "]",                                            //
      "001[1;0:]",                                                       // section without layer
      "001[1;0:  ][1;0:" + layer + "]",                                  //
      "001[1;0" + layer + "]",                                           // no head separator
      "001 " + layer,                                                    // no section
      "001[1;0:" + layer,                                                // unclosed section
      "001[1;0:" + layer + "]garbage",                                   // text after the last section
      "001[1:" + layer + "]",                                            // version 1 head needs two numbers
      "001[1;a:" + layer + "]",                                          //
      "002[RP=NAN:" + layer + "]",                                       // share not a number
      "002[RP=:" + layer + "]",                                          // value missing
      "002[DA=x:" + layer + "]",                                         //
      "002[off=INF:" + layer + "]",                                      //
      "001[1;0:0$abc@" + QString::fromLatin1(M::Concrete) + ";]",        // thickness not a number
      "001[1;0:0$NAN@" + QString::fromLatin1(M::Concrete) + ";]",        //
      "001[1;0:0$0.2" + QString::fromLatin1(M::Concrete) + ";]",         // no "@"
      "001[1;0:0$0.2@" + QString::fromLatin1(M::Concrete) + "]",         // no ";"
      "001[1;0:0$0.2@B0000000-0000-4000-8000-000000000000.CH;]",         // unknown material
      "001[1;0:0$0.2@" + QString::fromLatin1(M::Concrete) + "(M1,5);]",  // LCA mass not a number
      "001[1;0:0$0.2@" + QString::fromLatin1(M::Concrete) + "(M);]",     //
      "001[1;0:" + layer + "][1;0:" + layer + "x]",                      // a bad layer in a later section
  };
  for (const QString& text : cases) {
    // The wall is there to be cleared: after a refusal no old section and no part read so far may
    // remain. In the last case the first section is good and is dropped as well.
    TMatSections s = Wall();
    EXPECT_FALSE(StrToMatSections(&Mats(), text, s)) << text.toStdString();
    EXPECT_TRUE(s.empty()) << text.toStdString();
  }
  TMatSections s;
  EXPECT_FALSE(StrToMatSections(nullptr, "001[1;0:" + layer + "]", s));  // no registry: nothing is known
}

// A section whose share is 0 or below is read and kept: the U-value leaves it out with its warning, and the
// construction keeps its other sections (a stored string that held one used to be refused whole).
TEST(ConstructionString, KeepsSectionsWithoutShare) {
  // The sections in the cases are alike except for their share, so only the share can decide
  // whether the text is accepted.
  const QString layer = "0$0.2@" + QString::fromLatin1(M::Concrete) + "(I0r0f0d0t0|M0);";
  const struct {
    QString text;
    long double share;
  } cases[] = {
      {"001[1;0:" + layer + "][0;0:" + layer + "]", 0},
      {"002[:" + layer + "][RP=0:" + layer + "]", 0},
      {"002[:" + layer + "][RP=-1:" + layer + "]", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TMatSections s;
    ASSERT_TRUE(StrToMatSections(&Mats(), c.text, s));
    // The first section has share 1 in every case, from "1;0" or from the default of an empty
    // head; the second has the share under test.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].relativeProportion, c.share);
    ASSERT_EQ(s[1].layers.size(), 1u);
    TMatSections again;
    ASSERT_TRUE(StrToMatSections(&Mats(), MatSectionsToStr(s), again));
    EXPECT_TRUE(SameMatSections(s, again));
  }
}

// Fastener product names are escaped since names may hold the separators; strings written before that hold
// the name as typed and read back unchanged, so that a library is not rewritten with a changed name.
TEST(ConstructionString, FastenerProductOfBothForms) {
  // An "&" counts as an escape only before another "&" or before "x" and hexadecimal digits. In
  // "A&B" or at the end of "R&D 5&" it stands for itself, while "&&" gives "&" and "&x7C" gives
  // "|".
  const struct {
    const char* written;
    const char* product;
  } cases[] = {
      {"^Hilti & Co", "Hilti & Co"},          // older form: '&' as typed
      {"^A&B", "A&B"},                        //
      {"^R&D 5&", "R&D 5&"},                  //
      {"^Hilti && Co", "Hilti & Co"},         // escaped form
      {"^X&x7C1", "X|1"},                     //
      {"^D&x3B &x5BA&x5D&&Co", "D; [A]&Co"},  //
      {"^Plain", "Plain"},                    //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const QString text = "001[1;0:0$0.1@" + QString::fromLatin1(M::Insulation) + "(Fc0.002n5" +
                         QString::fromUtf8(c.written) + "|I0r0f0d0t0|M0);]";
    TMatSections s;
    ASSERT_TRUE(StrToMatSections(&Mats(), text, s));
    EXPECT_EQ(s[0].layers[0].MechFastener.MeFaProduct, QString::fromUtf8(c.product));
    // Writing turns an older name into the escaped form; reading that again must give the same
    // name, or it would change with each save.
    TMatSections again;
    ASSERT_TRUE(StrToMatSections(&Mats(), MatSectionsToStr(s), again));
    EXPECT_EQ(again[0].layers[0].MechFastener.MeFaProduct, QString::fromUtf8(c.product));
  }
}

TEST(ConstructionString, Identifier) {
  const TConstruction wall(nullptr, Wall());
  const QString id = wall.GetHashGUID();
  // The digest is written in upper case in groups of 8, 4, 4, 4 and 12 digits, without braces.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  // For a plain ASCII string: the MD5 digest of its one-byte characters.
  const QByteArray md5 =
      QCryptographicHash::hash(MatSectionsToStr(Wall()).toLatin1(), QCryptographicHash::Md5)
          .toHex()
          .toUpper();
  EXPECT_EQ(QString(id).remove(u'-'), QString::fromLatin1(md5));

  // Captions differing only in characters outside ASCII give different identifiers.
  TMatSections a = Wall(), b = Wall(), c = Wall();
  a[0].caption = "Wand ä";
  b[0].caption = "Wand ö";
  // The question mark is chosen on purpose: a conversion that replaces characters outside ASCII by
  // "?" would give this wall the same identifier as the first one.
  c[0].caption = "Wand ?";
  const QString ia = TConstruction(nullptr, a).GetHashGUID();
  const QString ib = TConstruction(nullptr, b).GetHashGUID();
  const QString ic = TConstruction(nullptr, c).GetHashGUID();
  EXPECT_NE(ia, ib);
  EXPECT_NE(ia, ic);
  EXPECT_EQ(ia, TConstruction(nullptr, a).GetHashGUID());
}

// ---------------------------------------------------------------------------------------------------------
// XML

namespace {

// What the XML form keeps of a construction: no cost code, fixings, caption, display area or surface
// resistances, and proportions relative to the first section.
TMatSections XMLKept(TMatSections sections) {
  // The share has to be read before the loop, because the loop's first step turns the first
  // section's own share into 1. Shares 3 and 0.5 become 1 and 1/6. The list must not be empty and
  // its first share must not be 0.
  const long double first = sections.front().relativeProportion;
  for (TMatSection& s : sections) {
    s.relativeProportion /= first;
    s.caption.clear();
    s.FirstSectionDisplayArea = 1;
    for (TMatLayer& l : s.layers) {
      l.eBKPh.clear();
      l.MechFixLCA = TMatLayerMechFixLCA();
    }
  }
  return sections;
}

// The sections are handed back even when loading fails, so that callers can check that they are
// empty. The parse check is an EXPECT, because GoogleTest's ASSERT macros can only be used in
// functions that return void.
bool LoadXMLText(const QString& xml, TMatSections& sections, pugi::xml_document& doc) {
  EXPECT_TRUE(XMLLoadDocument(doc, xml.toUtf8()));
  TConstruction c(nullptr, {});
  const bool ok = c.LoadFromXML(doc.document_element(), &Mats());
  sections = c.MatSections();
  return ok;
}

}  // namespace

TEST(ConstructionXML, RoundTrips) {
  for (const auto& [name, sections] : StringCases()) {
    SCOPED_TRACE(name);
    const TConstruction original(nullptr, sections);
    // The document must be kept in a variable while its nodes are in use, since pugixml nodes are
    // only handles into it.
    const std::unique_ptr<pugi::xml_document> doc = original.SaveToXML();
    EXPECT_EQ(XMLReadAttrString(doc->document_element(), "id", ""), original.GetHashGUID());
    TConstruction read(nullptr, {});
    ASSERT_TRUE(read.LoadFromXML(doc->document_element(), &Mats()));
    TMatSections got = read.MatSections();
    const TMatSections expected = XMLKept(sections);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Shares travel as fractions of 15 digits.
      EXPECT_NEAR(double(got[i].relativeProportion), double(expected[i].relativeProportion), 1e-13);
      // The share has been checked with a tolerance and is now replaced by the expected value,
      // because SameMatSections compares shares exactly and would otherwise fail on rounding
      // alone.
      got[i].relativeProportion = expected[i].relativeProportion;
    }
    EXPECT_TRUE(SameMatSections(expected, got)) << original.SaveToXMLStr().toStdString();

    // The text form reads back alike.
    TMatSections fromText;
    pugi::xml_document textDoc;
    ASSERT_TRUE(LoadXMLText(original.SaveToXMLStr(), fromText, textDoc));
    // The comparison is with the sections read from the document, not with the original, since
    // both went through the same rounding of the shares.
    EXPECT_EQ(MatSectionsToStr(fromText), MatSectionsToStr(read.MatSections()));
  }
}

TEST(ConstructionXML, SharesAndMainLayers) {
  // Section 1 (share 3): plaster, concrete, insulation, render, and 1 m of earth that is neither structure
  // nor insulation. Section 2 (share 1): plaster, timber, insulation, render.
  TMatSections s = {
      Section({Mats().Layer(M::Plaster, 0.01L), Mats().Layer(M::Concrete, 0.2L),
               Mats().Layer(M::Insulation, 0.16L), Mats().Layer(M::Render, 0.01L), Mats().Layer(M::Earth, 1)},
              3),
      Section({Mats().Layer(M::Plaster, 0.01L), Mats().Layer(M::Timber, 0.2L),
               Mats().Layer(M::Insulation, 0.16L), Mats().Layer(M::Render, 0.01L)},
              1)};
  const std::unique_ptr<pugi::xml_document> doc = TConstruction(nullptr, s).SaveToXML();
  const pugi::xml_node sections = XMLFindPath(doc->document_element(), "sections");
  std::vector<pugi::xml_node> sectionNodes;
  for (pugi::xml_node n : sections.children("section")) sectionNodes.push_back(n);
  ASSERT_EQ(sectionNodes.size(), 2u);
  // The share 3 of 3 + 1 is written as the fraction 0.75, although the element is named
  // areaPercent.
  EXPECT_EQ(XMLReadPathString(sectionNodes[0], "areaPercent", "", ""), "0.75");
  EXPECT_EQ(XMLReadPathString(sectionNodes[1], "areaPercent", "", ""), "0.25");

  // Concrete: 3 x 0.2 x 2300 beats timber 1 x 0.2 x 450; its mid depth 0.11 m lies in the timber.
  // Insulation of section 1: 3 x 0.16 / 0.035; its mid depth 0.29 m lies in the insulation of section 2.
  const int expectedStructure[2][5] = {{0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}};
  // 1 marks the main layer, 2 the layer at the same depth in the other section and 0 the others.
  // For the structure 1380 stands against 90, for the insulation about 13.7 against 4.6. The metre
  // of earth outweighs the concrete but must stay 0. The fifth column has no counterpart in
  // section 2, which has four layers.
  const int expectedInsulation[2][5] = {{0, 0, 1, 0, 0}, {0, 0, 2, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    int l = 0;
    for (pugi::xml_node layer : sectionNodes[i].child("layers").children("layer")) {
      // The default 0 makes an absent attribute equal to an unmarked layer.
      EXPECT_EQ(XMLReadAttrInt(layer, "mainStructure", 0), expectedStructure[i][l]) << i << "/" << l;
      EXPECT_EQ(XMLReadAttrInt(layer, "mainInsulation", 0), expectedInsulation[i][l]) << i << "/" << l;
      ++l;
    }
  }

  TConstruction read(nullptr, {});
  ASSERT_TRUE(read.LoadFromXML(doc->document_element(), &Mats()));
  // The fractions are divided by the first one: 0.75 / 0.75 = 1 and 0.25 / 0.75 = 1/3.
  EXPECT_EQ(read.MatSections()[0].relativeProportion, 1);
  EXPECT_NEAR(double(read.MatSections()[1].relativeProportion), 1.0 / 3, 1e-15);

  EXPECT_EQ(LayerAtDepth(s[1], 0), 0);
  // A boundary belongs to the layer behind it: the plaster ends at 0.01 m, and that depth already
  // gives layer 1.
  EXPECT_EQ(LayerAtDepth(s[1], 0.01L), 1);
  // The thicknesses add up to 0.38 m. Depths outside the section give 0, the same as the first
  // layer, so the caller cannot tell the two apart by the result.
  EXPECT_EQ(LayerAtDepth(s[1], 0.38L), 0);  // beyond the last layer
  EXPECT_EQ(LayerAtDepth(s[1], -0.1L), 0);
}

TEST(ConstructionXML, ReadsDefaultsAndRejectsBadShares) {
  const QString conc = QString::fromLatin1(M::Concrete);
  const auto xml = [&](const QString& sections) {
    return "<construction id='x'><name/><sections>" + sections + "</sections></construction>";
  };
  const QString bare = "<layer><material>" + conc + "</material></layer>";
  TMatSections s;
  pugi::xml_document doc;

  // Missing values take their defaults; keywords in any case.
  ASSERT_TRUE(
      LoadXMLText(xml("<section><areaPercent>0.5</areaPercent><layers><layer><thickness>0.2</thickness>"
                      "<material> " +
                      conc +
                      " </material><air>sve</air><airVoidsLevel>l1</airVoidsLevel>"
                      "<mechFastener><type>PSI</type><psi>0.01</psi></mechFastener>"
                      "<otherOptions><notRenewed>1</notRenewed><reUsed>0</reUsed></otherOptions>"
                      "</layer>" +
                      bare + "</layers></section><section><areaPercent>0.25</areaPercent></section>"),
                  s, doc));
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].relativeProportion, 1);
  // 0.25 / 0.5 is exact in binary, so the share can be compared without tolerance.
  EXPECT_EQ(s[1].relativeProportion, 0.5L);
  ASSERT_EQ(s[0].layers.size(), 2u);
  // The reference points into s, so its last use has to come before s is loaded again below.
  const TMatLayer& l = s[0].layers[0];
  EXPECT_EQ(l.Thickness, 0.2L);
  EXPECT_EQ(l.AirOption, airStrongVentilExt);
  EXPECT_EQ(l.AirVoidsLevel, airVo_noCirculation);
  EXPECT_EQ(l.MechFastener.MeFaType, mfPSI);
  EXPECT_EQ(l.MechFastener.MeFaPsi, 0.01L);
  // An option written with the value 0 is not set; the presence of the element alone does not
  // count.
  EXPECT_EQ(l.OtherOptions, TMatLayerOtherOptions{layOptNotRenewed});
  // A layer that names only its material equals one of thickness 0 with all other values at their
  // defaults.
  EXPECT_TRUE(SameMatLayer(s[0].layers[1], Mats().Layer(M::Concrete, 0)));

  // A construction without a sections element is valid and empty, as the bare version number is in
  // the string form.
  ASSERT_TRUE(LoadXMLText("<construction/>", s, doc));
  EXPECT_TRUE(s.empty());

  // The first section's share divides every share: it must be a number above 0. A later share must be a
  // number whose proportion stays in the double range.
  const QString bad[] = {
      xml("<section><layers>" + bare + "</layers></section>"),                              // no share
      xml("<section><areaPercent>0</areaPercent><layers>" + bare + "</layers></section>"),  // share 0
      xml("<section><areaPercent>x</areaPercent></section>"),
      xml("<section><areaPercent>-0.5</areaPercent></section>"),
      xml("<section><areaPercent>0.5</areaPercent></section><section><areaPercent>x</areaPercent></section>"),
      xml("<section><areaPercent>0.5</areaPercent></section><section><areaPercent>-0.1</areaPercent>"
          "</section>"),
      xml("<section><areaPercent>1e-300</areaPercent></section><section><areaPercent>1e300</areaPercent>"
          "</section>"),
  };
  // In the last text the proportion would be 1e300 / 1e-300 = 1e600, beyond the largest double of
  // about 1.8e308. A later share of -0.1 is refused too, whereas the string form keeps a share of
  // -1.
  for (const QString& text : bad) {
    EXPECT_FALSE(LoadXMLText(text, s, doc)) << text.toStdString();
    EXPECT_TRUE(s.empty());
  }

  // A later section whose share is 0 or missing has none (the calculation leaves it out with a warning);
  // a layer of an unknown material stays, without a material, beside the others.
  ASSERT_TRUE(LoadXMLText(xml("<section><areaPercent>0.5</areaPercent><layers>" + bare +
                              "<layer><material>nothing</material><thickness>0.1</thickness></layer>" + bare +
                              "</layers></section><section><areaPercent>0</areaPercent><layers>" + bare +
                              "</layers></section><section><layers>" + bare + "</layers></section>"),
                          s, doc));
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].relativeProportion, 0);
  // An absent share reads as 0 in a later section, while in the first one it makes loading fail.
  EXPECT_EQ(s[2].relativeProportion, 0);
  ASSERT_EQ(s[0].layers.size(), 3u);
  // Here the two forms differ: the string reader refuses the whole text for an unknown material,
  // the XML reader keeps the layer with a null pointer. Code that uses layers loaded from XML has
  // to expect that null.
  EXPECT_EQ(s[0].layers[1].material, nullptr);
  EXPECT_EQ(s[0].layers[1].Thickness, 0.1L);
  EXPECT_NE(s[0].layers[2].material, nullptr);

  // A construction with a section of proportion 0 survives the round trip through XML ("areaPercent" 0).
  TMatSections zero = {Section({Mats().Layer(M::Concrete, 0.2L)}, 1),
                       Section({Mats().Layer(M::Timber, 0.2L)}, 0)};
  TConstruction withZero(nullptr, zero);
  TConstruction back(nullptr, {});
  // The document is a temporary that ends with this statement, so loading has to take what it
  // needs out of the nodes before it returns.
  ASSERT_TRUE(back.LoadFromXML(withZero.SaveToXML()->document_element(), &Mats()));
  EXPECT_EQ(MatSectionsToStr(back.MatSections()), MatSectionsToStr(XMLKept(zero)));
  TConstruction c(nullptr, Wall());
  // A null node is an error, unlike an empty construction element, and it still clears the wall
  // held before.
  EXPECT_FALSE(c.LoadFromXML(pugi::xml_node(), &Mats()));
  EXPECT_TRUE(c.MatSections().empty());

  // An unknown material leaves the single layer without material.
  ASSERT_TRUE(XMLLoadDocument(doc, "<layer><material>nothing</material><thickness>0.1</thickness></layer>"));
  TMatLayer layer;
  // False reports only the unknown material. The other values of the layer are filled in all the
  // same, so the caller can decide to keep it.
  EXPECT_FALSE(XMLToMatLayer(doc.document_element(), &Mats(), layer));
  EXPECT_EQ(layer.material, nullptr);
  EXPECT_EQ(layer.Thickness, 0.1L);
}

TEST(ConstructionXML, TextForm) {
  const TConstruction wall(nullptr, Wall());
  const QString text = wall.SaveToXMLStr();
  // The text begins directly with the construction element, with no XML declaration before it, and
  // carries the identifier as its first attribute.
  EXPECT_TRUE(text.startsWith("<construction id=\"" + wall.GetHashGUID() + "\">")) << text.toStdString();
  // Children are indented by two blanks, and the name is written as an empty element even though
  // the wall has none.
  EXPECT_TRUE(text.contains("\n  <name />")) << text.toStdString();
  EXPECT_FALSE(text.contains("<?xml"));
}

}  // namespace physics_test_construction_string
