#pragma once

// The base of every element of a building project (TOrmaElem): identifier, parent, modified flag, position
// in the project's element list and the operations every element answers (caption, its block of the project
// file, readiness for calculation). Construction elements (uOrmaItem.h), situations and the energy use
// (uOrmaGroup.h, uOrmaEnergy.h) and the project itself (uOrmaProject.h) descend from it.

#include <QString>
#include <QtGlobal>

class QTextStream;
class TOrmaProject;
class TProjectFileReader;

enum TOrmaElemType : quint8 {
  eltOrmaElem,
  eltOrmaItem,
  eltOrmaGroup,
  eltOrmaProject,
  eltOrmaTechnical,
  eltOrmaEnergy,
  eltOrmaWindow
};

// What the project tree shows for a group of elements: complete, present but incomplete, not used.
enum TOrmaStatus : quint8 { staOk, staKO, staNOT };

enum TOrmaRoofType : quint8 { roofFlat, roofSlanted };
// Slope in degrees with which a slanted roof counts.
constexpr long double SlantedRoofSlope = 60;

class TOrmaElem {
 public:
  // A new element under aParent (not owned; null for none) with a new identifier.
  explicit TOrmaElem(TOrmaElem* aParent);
  virtual ~TOrmaElem();
  TOrmaElem(const TOrmaElem&) = delete;
  TOrmaElem& operator=(const TOrmaElem&) = delete;

  QString GUId() const { return FGUID; }
  // A number that no other element made in this run has, the file's identifier notwithstanding: an element
  // made at the address of a freed one has another number, so a view that keeps an element between events
  // tells it by this (uOrmaElemRef.h), not by its address.
  quint64 Instance() const { return FInstance; }
  TOrmaElem* Parent() const { return FParent; }
  // The project the element belongs to: the parent when it is a project; null otherwise.
  TOrmaProject* Project() const;
  int IdxList() const { return FIdxList; }
  void setIdxList(int value) { FIdxList = value; }
  // The element's number in its project's list: given as it joins the list, kept while it stays there
  // (moved, sorted, read again), never given to another element of that list; -1 outside a list. The undo
  // history knows the element by it. Given by the project alone, which finds its elements by it.
  int Number() const { return FNumber; }
  bool Modified() const { return GetModified(); }
  QString caption() const { return Getcaption(); }
  // IsReadyForCalculus without its message.
  bool Ready();

  virtual bool GetModified() const { return FModified; }
  virtual QString Getcaption() const { return QString(); }
  virtual void Setcaption(const QString& value) { (void)value; }
  // Writes the element's block at the indent (descendants); the base clears the flag.
  virtual void SaveToProjectFile(QTextStream& file, const QString& indent);
  // Reads the element's block after its opening line (descendants); the base clears the flag.
  virtual void ReadFromProjectFile(TProjectFileReader& file);
  virtual TOrmaElemType elemtype() const { return eltOrmaElem; }
  // True when the element can be computed; err collects the reasons why not.
  virtual bool IsReadyForCalculus(QString& err) = 0;
  // Clears the flag; with doUpdateMenu the action states are refreshed.
  virtual void ResetModified(bool doUpdateMenu);

  // Sets the flag and has the tree node of the element and the action states refreshed.
  void SetModified();

 protected:
  QString FGUID;
  TOrmaElem* FParent = nullptr;
  bool FModified = false;
  int FIdxList = 0;
  int FNumber = -1;

 private:
  friend class TOrmaProject;
  void setNumber(int value) { FNumber = value; }
  quint64 FInstance;
};

// Readiness messages: returns ok; when ok is false, appends the translation of "errMsgVitrel_" + ident to
// msg, after "<br>" when msg is not empty.
bool AppendCalcErrorMessage(bool ok, const QString& ident, QString& msg);
