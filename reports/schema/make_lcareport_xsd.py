#!/usr/bin/env python3
"""Writes LCAreport.xsd, the schema of the LCA results documents "LCAreport" and "LCAreportElement".

The names of many values are built from the indicator abbreviations ("GWP", "GWP_mat", "limit1_GWP",
"GWP_kbob" ...). The schema declares them for every abbreviation of the program's indicator definitions
(data-src/lca/common/indicators.csv): run this script again after that list changes.

    python3 reports/schema/make_lcareport_xsd.py
"""
import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INDICATORS = os.path.join(HERE, "..", "..", "data-src", "lca", "common", "indicators.csv")


def abbreviations():
    seen = []
    with open(INDICATORS, encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter=";"):
            if row["abr"] not in seen:
                seen.append(row["abr"])
    return seen


def attr_group(name, fmt, typ, abrs):
    lines = [f'  <xs:attributeGroup name="{name}">']
    lines += [f'    <xs:attribute name="{fmt.format(a)}" type="{typ}"/>' for a in abrs]
    lines.append("  </xs:attributeGroup>")
    return "\n".join(lines)


def result_group(abrs):
    names = []
    for a in abrs:
        names += [a, a + "_mat", a + "_expl"]
        for p in ("limit1_", "limit2_", "limitMat1_", "limitMat2_", "limitExpl1_", "limitExpl2_"):
            names.append(p + a)
    lines = ['  <xs:group name="indicatorResults">', "    <xs:choice>"]
    lines += [f'      <xs:element name="{n}" type="impact"/>' for n in names]
    lines += ["    </xs:choice>", "  </xs:group>"]
    return "\n".join(lines)


TEMPLATE = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Schema of the LCA results documents "LCAreport" (a building) and "LCAreportElement" (one element).
     Written by make_lcareport_xsd.py beside it: edit the script, not this file. -->
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="unqualified">

  <!-- ===== value types ===== -->
  <!-- An impact value: fixed form with "." or the scientific form "1.23E+07"; "-" without meaning. -->
  <xs:simpleType name="impact">
    <xs:restriction base="xs:string">
      <xs:pattern value="-|-?[0-9]+(\\.[0-9]+)?(E[+\\-][0-9]{2,})?"/>
    </xs:restriction>
  </xs:simpleType>
  <!-- A number in the general format: "12.5", "0.001", "1.5E20", "1E-6". -->
  <xs:simpleType name="number">
    <xs:restriction base="xs:string">
      <xs:pattern value="-?[0-9]+(\\.[0-9]+)?(E-?[0-9]+)?"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="numberOrDash">
    <xs:union memberTypes="number">
      <xs:simpleType>
        <xs:restriction base="xs:string"><xs:enumeration value="-"/></xs:restriction>
      </xs:simpleType>
    </xs:union>
  </xs:simpleType>
  <xs:simpleType name="flag">
    <xs:restriction base="xs:string"><xs:enumeration value="0"/><xs:enumeration value="1"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="warning">
    <xs:restriction base="xs:string">
      <xs:enumeration value="0"/><xs:enumeration value="1"/><xs:enumeration value="2"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="workType">
    <xs:restriction base="xs:integer"><xs:minInclusive value="0"/><xs:maxInclusive value="2"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="level">
    <xs:restriction base="xs:integer"><xs:minInclusive value="0"/><xs:maxInclusive value="2"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="guid">
    <xs:restriction base="xs:string">
      <xs:pattern value="\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="integerPercent">
    <xs:restriction base="xs:string"><xs:pattern value="-?[0-9]+ %"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="numberPercent">
    <xs:restriction base="xs:string"><xs:pattern value="-?[0-9]+(\\.[0-9]+)?(E-?[0-9]+)? %"/></xs:restriction>
  </xs:simpleType>

  <!-- ===== names built from the indicator abbreviations ===== -->
@ATTRGROUPS@
@RESULTGROUP@

  <!-- ===== building document ===== -->
  <xs:complexType name="empty"/>
  <xs:complexType name="impacts">
    <xs:attributeGroup ref="indicatorImpacts"/>
  </xs:complexType>

  <xs:complexType name="category">
    <xs:attribute name="name" type="xs:string" use="required"/>
    <xs:attribute name="area" type="number" use="required"/>
  </xs:complexType>

  <xs:complexType name="elementRows">
    <xs:sequence>
      <xs:element name="element" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType>
          <xs:attribute name="name" type="xs:string" use="required"/>
          <xs:attribute name="area" type="number" use="required"/>
          <xs:attribute name="idModel" type="xs:string" use="required"/>
          <xs:attributeGroup ref="indicatorImpacts"/>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
  </xs:complexType>

  <xs:complexType name="technicalEntry">
    <xs:attribute name="id" type="guid" use="required"/>
    <xs:attribute name="name" type="xs:string" use="required"/>
    <xs:attribute name="unity" type="xs:string" use="required"/>
    <xs:attribute name="factor" type="numberOrDash" use="required"/>
    <xs:attribute name="hasManufDataWarning" type="warning" use="required"/>
    <xs:attribute name="renovated" type="flag" use="required"/>
    <xs:attribute name="reused" type="flag" use="required"/>
    <xs:attribute name="lifespan" type="xs:integer" use="required"/>
    <xs:attribute name="mLS" type="flag" use="required"/>
    <xs:attributeGroup ref="indicatorImpacts"/>
  </xs:complexType>
  <xs:group name="technicalEntries">
    <xs:sequence>
      <xs:element name="production" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="distribution" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="sanitary" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="electrical" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="ventilation" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="stc" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="pv" type="technicalEntry" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
  </xs:group>

  <xs:complexType name="prepworkGroup">
    <xs:sequence>
      <xs:element name="item" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType>
          <xs:attribute name="id" type="xs:string" use="required"/>
          <xs:attribute name="name" type="xs:string" use="required"/>
          <xs:attribute name="factor" type="number" use="required"/>
          <xs:attribute name="ref" type="xs:nonNegativeInteger" use="required"/>
          <xs:attributeGroup ref="indicatorImpacts"/>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attributeGroup ref="indicatorImpacts"/>
  </xs:complexType>

  <xs:complexType name="quickArea">
    <xs:attributeGroup ref="indicatorImpacts"/>
    <xs:attribute name="area" type="number" use="required"/>
  </xs:complexType>

  <!-- A layer ("material") with noImpacts 1 is an air layer without a data set: it carries no impacts by
       design, its id is the null identifier and its data-set name is its material name with a label that
       says so; a layout draws it as a valid layer, never as a missing data set. -->
  <xs:complexType name="modelMaterial">
    <xs:attribute name="nameGui" type="xs:string" use="required"/>
    <xs:attribute name="manufDataWarning" type="warning" use="required"/>
    <xs:attribute name="name" type="xs:string" use="required"/>
    <xs:attribute name="id" type="guid" use="required"/>
    <xs:attribute name="noImpacts" type="flag" use="required"/>
    <xs:attribute name="mass" type="number" use="required"/>
    <xs:attribute name="thickness" type="number" use="required"/>
    <xs:attribute name="density" type="number" use="required"/>
    <xs:attribute name="structure" type="xs:string" use="required"/>
    <xs:attribute name="lifespan" type="xs:integer" use="required"/>
    <xs:attribute name="nbRepl" type="xs:nonNegativeInteger" use="required"/>
    <xs:attribute name="mLS" type="flag" use="required"/>
    <xs:attribute name="massCalc" type="numberOrDash" use="required"/>
    <xs:attribute name="position" type="xs:integer" use="required"/>
    <xs:attribute name="renovated" type="flag" use="required"/>
    <xs:attribute name="reused" type="flag" use="required"/>
    <xs:attribute name="isMaterialsDB" type="flag" use="required"/>
    <xs:attributeGroup ref="indicatorImpacts"/>
  </xs:complexType>
  <xs:complexType name="models">
    <xs:sequence>
      <xs:element name="model" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="section" minOccurs="0" maxOccurs="unbounded">
              <xs:complexType>
                <xs:sequence>
                  <xs:element name="material" type="modelMaterial" minOccurs="0" maxOccurs="unbounded"/>
                </xs:sequence>
                <xs:attribute name="name" type="xs:string" use="required"/>
                <xs:attribute name="areaPercent" type="numberPercent" use="required"/>
              </xs:complexType>
            </xs:element>
          </xs:sequence>
          <xs:attribute name="display" type="xs:string" use="required"/>
          <xs:attribute name="id" type="xs:string" use="required"/>
          <xs:attribute name="typ" type="xs:string" use="required"/>
          <xs:attribute name="slope" type="number" use="required"/>
          <xs:attribute name="against" type="xs:string" use="required"/>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
  </xs:complexType>

  <xs:complexType name="totalRow">
    <xs:attribute name="name" type="xs:string" use="required"/>
    <xs:attribute name="area" type="numberOrDash" use="required"/>
    <xs:attributeGroup ref="indicatorImpacts"/>
  </xs:complexType>

  <xs:element name="LCAreport">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="building" type="empty"/>
        <xs:element name="meta">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="project" type="xs:string"/>
              <xs:element name="software" type="xs:string"/>
              <xs:element name="author" type="xs:string"/>
              <xs:element name="collab" type="xs:string"/>
              <xs:element name="date" type="xs:date"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="params">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="calcVersion" type="xs:string"/>
              <xs:element name="calcVersionYear" type="xs:gYear"/>
              <xs:element name="dataVersion" type="xs:string"/>
              <xs:element name="ct2032Version" type="xs:gYear"/>
              <xs:element name="hasManufDataWarning" type="flag"/>
              <xs:element name="shuttering">
                <xs:simpleType>
                  <xs:restriction base="xs:string">
                    <xs:enumeration value="none"/><xs:enumeration value="armed"/><xs:enumeration value="all"/>
                  </xs:restriction>
                </xs:simpleType>
              </xs:element>
              <xs:element name="reuseFactor" type="number"/>
              <xs:element name="refFloorArea" type="number"/>
              <xs:element name="norm" type="xs:string"/>
              <xs:element name="calcNorm" type="xs:nonNegativeInteger"/>
              <xs:element name="projectType" type="xs:string" minOccurs="0"/>
              <xs:element name="excArea" type="number" minOccurs="0"/>
              <xs:element name="excHeight" type="number" minOccurs="0"/>
              <xs:element name="buildingLifeSpan" type="xs:integer"/>
              <xs:element name="workType" type="workType"/>
              <xs:element name="quickCalc" type="flag"/>
              <xs:element name="unheatedFloorArea" type="number"/>
              <xs:element name="catFloorArea">
                <xs:complexType>
                  <xs:sequence>
@CATEGORIES@
                    <xs:element name="cat_0" type="category"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="quickParams" minOccurs="0">
          <xs:complexType>
            <xs:choice>
              <xs:sequence>
                <xs:element name="intWallType" type="xs:string"/>
                <xs:element name="intWallDegree" type="xs:string"/>
                <xs:element name="intWallNoiseProtect" type="xs:string"/>
                <xs:element name="intWallAvgHeight" type="number"/>
                <xs:element name="intFloorType" type="xs:string"/>
                <xs:element name="intFloorThickness" type="xs:string"/>
                <xs:element name="floorAreaAgainstNH" type="number"/>
                <xs:element name="nhFloorNb" type="xs:integer"/>
                <xs:element name="ugFloorNb" type="xs:integer"/>
                <xs:element name="ugFloorArea" type="number"/>
                <xs:element name="useBHE" type="xs:string"/>
                <xs:element name="renovHeatProd" type="xs:string"/>
                <xs:element name="renovHeatDist" type="xs:string"/>
                <xs:element name="renovHeatDiff" type="xs:string"/>
                <xs:element name="renovVentilEvac" type="xs:string"/>
                <xs:element name="renovVentilStd" type="xs:string"/>
                <xs:element name="renovVentilCanadian" type="xs:string"/>
                <xs:element name="renovSanitary" type="xs:string"/>
                <xs:element name="renovElectrical" type="xs:string"/>
                <xs:element name="pvPower" type="number"/>
                <xs:element name="pvArea" type="number"/>
                <xs:element name="stcArea" type="number"/>
                <xs:element name="renovationType" type="xs:string"/>
              </xs:sequence>
              <xs:sequence>
                <xs:element name="intWallAuto" type="flag"/>
                <xs:element name="intFloorAuto" type="flag"/>
                <xs:element name="intWallType" type="xs:string"/>
                <xs:element name="intFloorType" type="xs:string"/>
                <xs:element name="avgFloorHeight" type="number"/>
                <xs:element name="nbFloors" type="xs:integer"/>
              </xs:sequence>
            </xs:choice>
          </xs:complexType>
        </xs:element>
        <xs:element name="results">
          <xs:complexType>
            <xs:sequence>
              <xs:group ref="indicatorResults" minOccurs="36" maxOccurs="36"/>
              <xs:element name="limitMinergie" type="numberOrDash"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="elements">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="envelopes" type="elementRows"/>
              <xs:sequence minOccurs="0">
                <xs:element name="internalWalls" type="elementRows"/>
                <xs:element name="internalFloors" type="elementRows"/>
                <xs:element name="nhElements" type="elementRows"/>
              </xs:sequence>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:sequence minOccurs="0">
          <xs:element name="technical">
            <xs:complexType><xs:group ref="technicalEntries"/></xs:complexType>
          </xs:element>
          <xs:element name="prepwork">
            <xs:complexType>
              <xs:sequence>
                <xs:element name="excavation" type="prepworkGroup"/>
                <xs:element name="shoring" type="prepworkGroup"/>
                <xs:element name="piles" type="prepworkGroup"/>
                <xs:element name="waterpumping" type="prepworkGroup"/>
              </xs:sequence>
              <xs:attributeGroup ref="indicatorImpacts"/>
            </xs:complexType>
          </xs:element>
        </xs:sequence>
        <xs:element name="quickCalcResults" minOccurs="0">
          <xs:complexType>
            <xs:choice>
              <xs:sequence>
                <xs:element name="quickExcavation">
                  <xs:complexType>
                    <xs:attributeGroup ref="indicatorImpacts"/>
                    <xs:attribute name="va" type="number" use="required"/>
                    <xs:attribute name="vf" type="number" use="required"/>
                  </xs:complexType>
                </xs:element>
                <xs:element name="quickInternalWalls" type="quickArea"/>
                <xs:element name="quickInternalFloors" type="quickArea"/>
                <xs:element name="quickZNhElements">
                  <xs:complexType>
                    <xs:attributeGroup ref="indicatorImpacts"/>
                    <xs:attribute name="area" type="number" use="required"/>
                    <xs:attribute name="areaWall" type="number" use="required"/>
                    <xs:attribute name="areaFloor" type="number" use="required"/>
                  </xs:complexType>
                </xs:element>
                <xs:element name="quickTechnical">
                  <xs:complexType>
                    <xs:group ref="technicalEntries"/>
                    <xs:attributeGroup ref="indicatorImpacts"/>
                  </xs:complexType>
                </xs:element>
              </xs:sequence>
              <xs:sequence>
                <xs:element name="quickInternalWalls" type="quickArea"/>
                <xs:element name="quickInternalFloors" type="quickArea"/>
              </xs:sequence>
            </xs:choice>
          </xs:complexType>
        </xs:element>
        <xs:element name="models">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="mod_envelope" type="models"/>
              <xs:element name="mod_internal" type="models"/>
              <xs:element name="mod_Window" type="models"/>
              <xs:element name="mod_Door" type="models"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="energy">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="enegyItem" minOccurs="6" maxOccurs="6">
                <xs:complexType>
                  <xs:attribute name="name" type="xs:string" use="required"/>
                  <xs:attribute name="conso" type="number" use="required"/>
                  <xs:attributeGroup ref="indicatorImpacts"/>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="elemTotalRes">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="envWalls" type="totalRow"/>
              <xs:element name="envRoofs" type="totalRow"/>
              <xs:element name="envFloors" type="totalRow"/>
              <xs:element name="envWinDoors" type="totalRow"/>
              <xs:element name="intWalls" type="totalRow"/>
              <xs:element name="intFloors" type="totalRow"/>
              <xs:element name="elZnh" type="totalRow"/>
              <xs:element name="technical" type="totalRow"/>
              <xs:element name="energy" type="totalRow"/>
              <xs:element name="prepwork" type="totalRow"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="elemTotalImp">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="prepwork" type="impacts"/>
              <xs:element name="envelope" type="impacts"/>
              <xs:element name="internal" type="impacts"/>
              <xs:element name="nhelems" type="impacts"/>
              <xs:element name="technical" type="impacts"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="ecccBat">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="category" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="detail" minOccurs="0" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:attribute name="element" type="xs:string" use="required"/>
                        <xs:attribute name="material" type="xs:string" use="required"/>
                        <xs:attribute name="unit" type="xs:string" use="required"/>
                        <xs:attribute name="mass" type="number" use="required"/>
                        <xs:attribute name="area" type="number" use="required"/>
                        <xs:attribute name="volume" type="number" use="required"/>
                        <xs:attributeGroup ref="indicatorImpacts"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                  <xs:attribute name="code" type="xs:string" use="required"/>
                  <xs:attribute name="level" type="level" use="required"/>
                  <xs:attribute name="name" type="xs:string" use="required"/>
                  <xs:attributeGroup ref="indicatorImpacts"/>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="problems" minOccurs="0">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="problem" type="xs:string" maxOccurs="unbounded"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>

  <!-- ===== element document ===== -->
  <xs:element name="LCAreportElement">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="sections">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="section" minOccurs="0" maxOccurs="unbounded">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="materials">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="material" minOccurs="0" maxOccurs="unbounded">
                            <xs:complexType>
                              <xs:attribute name="nameGui" type="xs:string" use="required"/>
                              <xs:attribute name="nameKBOB" type="xs:string" use="required"/>
                              <xs:attribute name="id" type="guid" use="required"/>
                              <xs:attribute name="noImpacts" type="flag" use="required"/>
                              <xs:attribute name="mass" type="number" use="required"/>
                              <xs:attribute name="thickness" type="number" use="required"/>
                              <xs:attribute name="density" type="number" use="required"/>
                              <xs:attribute name="structure" type="xs:string" use="required"/>
                              <xs:attribute name="lifespan" type="xs:integer" use="required"/>
                              <xs:attribute name="mLS" type="flag" use="required"/>
                              <xs:attribute name="position" type="xs:integer" use="required"/>
                              <xs:attribute name="renovated" type="flag" use="required"/>
                              <xs:attribute name="reused" type="flag" use="required"/>
                              <xs:attribute name="isMaterialsDB" type="flag" use="required"/>
                              <xs:attribute name="ecccbat" type="xs:string" use="required"/>
                              <xs:attributeGroup ref="indicatorKbob"/>
                              <xs:attributeGroup ref="indicatorManuf"/>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                  <xs:attribute name="name" type="xs:string" use="required"/>
                  <xs:attribute name="areaPercent" type="integerPercent" use="required"/>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute name="name" type="xs:string" use="required"/>
      <xs:attribute name="worktype" type="workType" use="required"/>
      <xs:attribute name="norm" type="xs:string" use="required"/>
      <xs:attribute name="bls" type="xs:string" use="required"/>
      <xs:attribute name="typ" type="xs:string" use="required"/>
      <xs:attribute name="slope" type="number" use="required"/>
      <xs:attribute name="area" type="number" use="required"/>
      <xs:attribute name="projectType" type="xs:string"/>
      <xs:attribute name="against" type="xs:string"/>
      <xs:attributeGroup ref="indicatorKbob"/>
      <xs:attributeGroup ref="indicatorManuf"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
"""


def main():
    abrs = abbreviations()
    groups = "\n".join([
        attr_group("indicatorImpacts", "{}", "impact", abrs),
        attr_group("indicatorKbob", "{}_kbob", "impact", abrs),
        attr_group("indicatorManuf", "{}_manuf", "impact", abrs),
    ])
    cats = "\n".join(f'                    <xs:element name="cat_{i}" type="category"/>' for i in range(1, 13))
    text = (TEMPLATE.replace("@ATTRGROUPS@", groups).replace("@RESULTGROUP@", result_group(abrs))
            .replace("@CATEGORIES@", cats))
    with open(os.path.join(HERE, "LCAreport.xsd"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
