#include <gtest/gtest.h>

#include "uConstruction.h"

TEST(ConstructionCodes, Keywords) {
  EXPECT_EQ(StrToAirOption("sle1000"), airLow1000VentilExt);
  EXPECT_EQ(StrToAirOption("SVE"), airStrongVentilExt);
  EXPECT_EQ(StrToAirOption("SLE9999"), airStatic);
  EXPECT_EQ(StrToAirOption(""), airStatic);
  for (int i = 0; i < MatLayerAirOptionCount; ++i)
    EXPECT_EQ(StrToAirOption(AirOptionToStr(TMatLayerAirOption(i))), TMatLayerAirOption(i));

  EXPECT_EQ(StrToAirVoidsLevel("l2"), airVo_Circulation);
  EXPECT_EQ(StrToAirVoidsLevel("L3"), airVo_none);

  EXPECT_EQ(StrToOtherOption("nr"), TMatLayerOtherOptions{layOptNotRenewed});
  EXPECT_TRUE(StrToOtherOption("XX").isEmpty());
  EXPECT_EQ(XMLNameToOtherOption("STRUCTURENOTREPLACED"), TMatLayerOtherOptions{layOptSupStruct});
  EXPECT_EQ(XMLNameToOtherOption("structureReplaced"), TMatLayerOtherOptions{layOptSupStructNonBearing});
  EXPECT_EQ(XMLNameToMechFastType("PSI"), mfPSI);
  EXPECT_EQ(XMLNameToMechFastType("bolt"), mfCalc);

  // Enumeration order, whatever order the options were added in.
  const TMatLayerOtherOptions opts{layOptReused, layOptIntegratedHeating, layOptNotInUValue};
  EXPECT_EQ(OtherOptionsToStr(opts, ";"), "IH;NU;RU");
  EXPECT_EQ(OtherOptionsToStr(TMatLayerOtherOptions{layOptSupStruct}, ";"), "SP");
  EXPECT_EQ(OtherOptionsToStr(TMatLayerOtherOptions(), ";"), "");
}

TEST(ConstructionCodes, MechFastenerRoundTrips) {
  TMatLayerMechFastener calc;
  calc.MeFaType = mfCalc;
  calc.MeFaLambda = 0.05L;
  calc.MeFaNumPerM2 = 4;
  calc.MeFaArea = 0.000001L;  // written in exponent form
  calc.MeFad1 = 0.04L;
  calc.MeFaTotalypenetrate = false;
  TMatLayerMechFastener calcThrough = calc;
  calcThrough.MeFaArea = 0.00001L;
  calcThrough.MeFaTotalypenetrate = true;

  TMatLayerMechFastener chi;
  chi.MeFaType = mfChi;
  chi.MeFaChi = 0.002L;
  chi.MeFaNumPerM2 = 5;
  chi.MeFaProduct = "Dübel Typ nP-Lc 8";  // markers in the name keep their case and place

  TMatLayerMechFastener psi;
  psi.MeFaType = mfPSI;
  psi.MeFaPsi = 0.012L;
  psi.meFaPsiLength = 1.25L;
  psi.MeFaProduct = "Rail^2 x";  // a "^" in the product name is kept

  for (const TMatLayerMechFastener& f : {calc, calcThrough, chi, psi}) {
    const QString code = MechFastenerToStr(f);
    EXPECT_EQ(StrToMechFastener(code), f) << code.toStdString();
    EXPECT_EQ(StrToMechFastener(" " + code.toUpper()).MeFaType, f.MeFaType);
  }
  EXPECT_EQ(MechFastenerToStr(chi), "c0.002n5^Dübel Typ nP-Lc 8");

  // An mfCalc fastener without any value has no code; an empty code is the reset record.
  EXPECT_EQ(MechFastenerToStr(TMatLayerMechFastener()), "");
  EXPECT_EQ(StrToMechFastener(""), TMatLayerMechFastener());
  // Unknown first character: reset record (the product is still taken).
  EXPECT_EQ(StrToMechFastener("x1n2").MeFaChi, 0);
  // Parsing stops at the first value that does not parse.
  const TMatLayerMechFastener partial = StrToMechFastener("l0.05nXA0.1d0.2p1");
  EXPECT_EQ(partial.MeFaLambda, 0.05L);
  EXPECT_EQ(partial.MeFaNumPerM2, 0);
  EXPECT_EQ(partial.MeFaArea, 0);
  EXPECT_FALSE(partial.MeFaTotalypenetrate);
}

TEST(ConstructionCodes, MechFixLCA) {
  // "0": not counted; the mass flag reads as set, every number 0.
  const TMatLayerMechFixLCA none = StrToMechFixLCA("0");
  EXPECT_FALSE(none.meFixIsLCA);
  EXPECT_EQ(none.meFixDataType, 0);
  EXPECT_TRUE(none.meFixIsMass);
  EXPECT_FALSE(none.meFixIsDensity);
  EXPECT_EQ(none.meFixMass, 0);
  EXPECT_EQ(none.meFixDensity, 0);
  EXPECT_EQ(MechFixLCAToStr(TMatLayerMechFixLCA()), "0");

  TMatLayerMechFixLCA dataSet;
  dataSet.meFixIsLCA = true;
  dataSet.meFixDataType = 0;
  dataSet.meFixKBOB = "{0E2A0F1C-5B6D-4E7F-8A9B-1C2D3E4F5A6B}";
  dataSet.meFixIsMass = true;
  dataSet.meFixMass = 0.012L;
  dataSet.meFixL2 = 0.05L;
  dataSet.meFixIsDensity = true;
  dataSet.meFixDensity = 7850;
  EXPECT_EQ(MechFixLCAToStr(dataSet), "1t0<{0E2A0F1C-5B6D-4E7F-8A9B-1C2D3E4F5A6B}>s1m0.012l0.05e1d7850");
  EXPECT_EQ(StrToMechFixLCA(MechFixLCAToStr(dataSet)), dataSet);

  TMatLayerMechFixLCA own;
  own.meFixIsLCA = true;
  own.meFixDataType = 1;
  own.meFixImpNRE = 42.5L;
  own.meFixImpGWP = 2.75L;
  own.meFixImpCED = 50;
  own.meFixImpUBP = 1.2E4L;
  own.meFixIsMass = false;
  own.meFixMass = 0;
  own.meFixL2 = 0.1L;
  own.meFixIsDensity = false;
  own.meFixDensity = 0;
  EXPECT_EQ(StrToMechFixLCA(MechFixLCAToStr(own)), own);
  // The impacts are found by name, in any order; a missing one is 0.
  const TMatLayerMechFixLCA reordered = StrToMechFixLCA("1t1<UBP=3,nre=7>s0m0l0e0d0");
  EXPECT_EQ(reordered.meFixImpNRE, 7);
  EXPECT_EQ(reordered.meFixImpUBP, 3);
  EXPECT_EQ(reordered.meFixImpGWP, 0);

  // A data-set text that is not a GUID: not counted, no data set, nothing further read.
  const TMatLayerMechFixLCA bad = StrToMechFixLCA("1t0<not-a-guid>s1m0.5l0.1e1d900");
  EXPECT_FALSE(bad.meFixIsLCA);
  EXPECT_TRUE(bad.meFixKBOB.isEmpty());
  EXPECT_EQ(bad.meFixMass, 0);
  EXPECT_EQ(bad.meFixDensity, 0);
}

// The fixing length is the field that the letter "E" ends: lengths that would be written in scientific
// notation (below 0.00001 or with more than 15 integer digits) are written in full, and every field reads
// back.
TEST(ConstructionCodes, MechFixLCAExtremeLengthsReadBack) {
  for (const long double length : {2.2222222222222e109L, 2.5e-7L, 1e15L, 0.05L}) {
    TMatLayerMechFixLCA fix;
    fix.meFixIsLCA = true;
    fix.meFixDataType = 1;
    fix.meFixMass = 0.012L;
    fix.meFixL2 = length;
    fix.meFixIsDensity = true;
    fix.meFixDensity = 7850;
    const QString code = MechFixLCAToStr(fix);
    const TMatLayerMechFixLCA back = StrToMechFixLCA(code);
    EXPECT_NEAR(double(back.meFixL2 / length), 1.0, 1e-13) << code.toStdString();
    EXPECT_TRUE(back.meFixIsDensity) << code.toStdString();
    EXPECT_EQ(back.meFixDensity, 7850) << code.toStdString();
  }
}

TEST(ConstructionCodes, InvertedRoof) {
  TMatLayerInvertedRoof roof;
  roof.IvRfIsCorrection = true;
  roof.IvRfAvgRain = 2.5L;
  roof.IvRfCalcfx = true;
  roof.IvRfDrainage = 0.75L;
  roof.IvRfThermalLosses = 0.04L;
  EXPECT_EQ(InvertedRoofToStr(roof), "1r2.5f1d0.75t0.04");
  EXPECT_EQ(StrToInvertedRoof(InvertedRoofToStr(roof)), roof);
  EXPECT_EQ(InvertedRoofToStr(TMatLayerInvertedRoof()), "0r0f0d0t0");
  EXPECT_EQ(StrToInvertedRoof(""), TMatLayerInvertedRoof());
  // The rainfall does not parse: the rest is not read.
  const TMatLayerInvertedRoof partial = StrToInvertedRoof("1rxf1d0.5t0.1");
  EXPECT_TRUE(partial.IvRfIsCorrection);
  EXPECT_FALSE(partial.IvRfCalcfx);
  EXPECT_EQ(partial.IvRfDrainage, 0);
}
