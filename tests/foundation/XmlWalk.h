// Test support: runs the XML reading routines over every element of a document, for the fuzz test and the
// corpus harness of the XML routines.
#pragma once

#include "uHelpersXml.h"

// Exercises the reading routines on every element of the document.
inline void WalkXmlReaders(pugi::xml_node root) {
  int visited = 0;
  for (pugi::xml_node e = root; e && visited < 2000; ++visited) {
    XMLName(e);
    XMLText(e);
    XMLCountChildren(e, "layer");
    XMLFindPath(e, "layers/layer");
    XMLFindChildByAttr(e, "layers/layer", "id", "L1");
    XMLFindInChildrenByAttr(e, "variant", "layers/layer", "typ", "wall");
    XMLReadPathString(e, "layers/layer", "id", "d");
    XMLReadPathInt(e, "layers/layer", "d", 0);
    XMLReadPathFloat(e, "", "d", 0.0);
    XMLReadPathBool(e, "", "on", false);
    XMLReadAttrFloat(e, "crd", 0.0);
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
      const QString name = QString::fromUtf8(a.name());
      try {
        XMLRequireAttrInt(e, name);
      } catch (const EXMLError&) {
      }
      try {
        XMLRequireAttrFloat(e, name);
      } catch (const EXMLError&) {
      }
      try {
        XMLRequireAttrEnum(e, name, {"wall", "roof"});
      } catch (const EXMLError&) {
      }
    }
    try {
      XMLCheckTag(e, "construction");
    } catch (const EXMLError&) {
    }
    try {
      XMLGetChild(e, "layers", false, true);
    } catch (const EXMLError&) {
    }
    // Depth-first walk without recursion.
    if (e.first_child()) {
      e = e.first_child();
    } else {
      while (e && !e.next_sibling() && e != root) e = e.parent();
      if (!e || e == root) break;
      e = e.next_sibling();
    }
  }
}
