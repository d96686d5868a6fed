#!/usr/bin/env python3
"""Writes the plain sources of the LCA reference data (data-src/lca/**.csv, okoCateg.xml).

Run by hand when the public figures or the sample rows change:

    python3 data-src/lca/make_sources.py <folder with the public reference figures>

The folder must hold kbob_2009-1-2022_v4_materials.csv, energy_electricity_ch_umweltkennwerte_2017.csv and
oekobaudat_2020_II_generic.csv (see README.md for their sources and licences). Everything else written
here is sample data, marked as such in README.md and, where a table has a description column, in the row.

The outputs are ';'-separated UTF-8 texts in the memory-table CSV layout: a header line, then one line per
row, '%' escapes ('%%' for '%', '%;' for ';', '%n'/'%c' for line feed and carriage return). The data tool
(tools/lcadata) turns them into the program folder's files (Windows-1252, enciphered where required).
"""

import csv
import math
import os
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
NS = uuid.UUID("6f1c7d52-3b0e-4c55-9a1e-5a6d2f7b8c90")  # namespace of the sample identifiers

SAMPLE_FR = "Donnée d'exemple"
SAMPLE_DE = "Beispieldaten"
SAMPLE_EN = "Sample data"
SAMPLE_IT = "Dato di esempio"

# TLCARef ordinals
REF = {"kg": 0, "m2": 1, "m3": 2, "mj": 3, "kwh": 4, "tkm": 5, "pkm": 6, "m2sre": 7, "m2col": 8, "kwp": 9,
       "m2y": 10, "kw": 11, "stk": 12, "m": 13, "kgkm": 14, "a": 15, "km": 16}

# Impact column bases of the KBOB tables: UBP, total and non-renewable primary energy in MJ, GWP,
# and total, non-renewable and renewable primary energy in kWh oil-eq (the "'" columns).
KBOB_BASES = ["ubp", "ced", "nre", "gwp", "ced'", "nre'", "re'"]


def sample_guid(name):
    return "{" + str(uuid.uuid5(NS, name)).upper() + "}"


def braced(g):
    g = g.strip().strip("{}").upper()
    return "{" + g + "}"


def esc(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, float):
        return fmt(v)
    s = str(v)
    return s.replace("%", "%%").replace(";", "%;").replace("\r", "%c").replace("\n", "%n")


def fmt(x):
    if x == 0 or not math.isfinite(x):
        return "0"
    s = "%.9g" % x
    if "e" in s:  # the program's form of scientific numbers: "2.5E-14", "1E6"
        mant, exp = s.split("e")
        s = mant + "E" + str(int(exp))
    return s


def num(s):
    s = (s or "").strip()
    if s in ("", "-"):
        return 0.0
    if "-" in s[1:]:  # a range such as 20-100: its middle
        a, b = s.split("-", 1)
        return (float(a) + float(b)) / 2
    return float(s)


def write(rel, header, rows):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(";".join(header) + "\n")
        for r in rows:
            f.write(";".join(esc(r.get(h, "")) for h in header) + "\n")


def read_ref(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return list(csv.DictReader(l for l in f if not l.startswith("#")))


COMMON = ["uqid", "ref", "coffrage", "eval", "hide", "obsolete", "isManufData", "type", "category", "elim_id",
          "lifespan", "density", "areaDensity", "assloss", "name_fr", "name_eng", "name_de", "name_it",
          "desc_fr", "desc_eng", "desc_de", "desc_it"]


def impact_cols(suffixes):
    return [b + s for b in KBOB_BASES for s in suffixes]


def set_impacts(row, suffix, ubp, pe_kwh, nre_kwh, gwp):
    """Fills the KBOB impact columns of one phase from UBP, primary energy total and non-renewable (kWh
    oil-eq) and GWP; the MJ columns are the kWh ones times 3.6, the renewable part the difference."""
    row["ubp" + suffix] = ubp
    row["ced'" + suffix] = pe_kwh
    row["nre'" + suffix] = nre_kwh
    row["re'" + suffix] = max(pe_kwh - nre_kwh, 0.0)
    row["ced" + suffix] = pe_kwh * 3.6
    row["nre" + suffix] = nre_kwh * 3.6
    row["gwp" + suffix] = gwp


# German name -> (English, Italian) of the authored rows; a name not listed keeps the German name in English
# and the French one in Italian
NAMES_EN_IT = {
    "Heizöl EL": ("Heating oil EL", "Olio combustibile EL"),
    "Erdgas": ("Natural gas", "Gas naturale"),
    "Holzpellets": ("Wood pellets", "Pellet di legno"),
    "Holzschnitzel": ("Wood chips", "Cippato di legno"),
    "Stückholz": ("Log wood", "Legna in pezzi"),
    "Fernwärme, Durchschnitt": ("District heating, average", "Teleriscaldamento, media"),
    "Biogas": ("Biogas", "Biogas"),
    "Solarwärme, Umgebungswärme": ("Solar and ambient heat", "Calore solare e ambientale"),
    "Wärmeerzeugung, Standard": ("Heat production, standard", "Produzione di calore, standard"),
    "Gaskessel": ("Gas boiler", "Caldaia a gas"),
    "Ölkessel": ("Oil boiler", "Caldaia a olio"),
    "Holzfeuerung": ("Wood boiler", "Caldaia a legna"),
    "Wärmepumpe Luft/Wasser, pro kg": ("Air/water heat pump, per kg", "Pompa di calore aria/acqua, per kg"),
    "Wärmepumpe Luft/Wasser, pro Stück": ("Air/water heat pump, per piece", "Pompa di calore aria/acqua, al pezzo"),
    "Wärmepumpe Sole/Wasser, pro kg": ("Brine/water heat pump, per kg", "Pompa di calore salamoia/acqua, per kg"),
    "Wärmepumpe Sole/Wasser, pro Stück": ("Brine/water heat pump, per piece", "Pompa di calore salamoia/acqua, al pezzo"),
    "Erdwärmesonde, pro kW": ("Borehole heat exchanger, per kW", "Sonda geotermica, per kW"),
    "Erdwärmesonde, pro Laufmeter": ("Borehole heat exchanger, per metre", "Sonda geotermica, al metro"),
    "Erdwärmesonde, Doppel-U": ("Borehole heat exchanger, double U", "Sonda geotermica, doppia U"),
    "Erdwärmesonde, Koaxial": ("Borehole heat exchanger, coaxial", "Sonda geotermica, coassiale"),
    "Erdwärmesondenfeld": ("Borehole field", "Campo di sonde geotermiche"),
    "Wärmeverteilung": ("Heat distribution", "Distribuzione del calore"),
    "Wärmeverteilung Wohnen": ("Heat distribution, housing", "Distribuzione del calore, abitazioni"),
    "Wärmeverteilung übrige Nutzungen": ("Heat distribution, other uses", "Distribuzione del calore, altre destinazioni"),
    "Wärmeabgabe Heizkörper": ("Heat emission, radiators", "Diffusione del calore, radiatori"),
    "Wärmeabgabe, Verteilleitungen (alt)": ("Heat emission, pipes (old)", "Diffusione del calore, condotte (vecchio)"),
    "Heizkörper, pro kW (alt)": ("Radiators, per kW (old)", "Radiatori, per kW (vecchio)"),
    "Fussbodenheizung": ("Underfloor heating", "Riscaldamento a pavimento"),
    "Deckenheizung": ("Ceiling heating", "Riscaldamento a soffitto"),
    "Luftheizung": ("Air heating", "Riscaldamento ad aria"),
    "Wärmeabgabe, Konvektoren": ("Heat emission, convectors", "Diffusione del calore, convettori"),
    "Wärmeabgabe, Bauteilaktivierung": ("Heat emission, thermally activated slabs", "Diffusione del calore, solette attive"),
    "Wärmeabgabe, Wandheizung": ("Heat emission, wall heating", "Diffusione del calore, riscaldamento a parete"),
    "Lüftung Wohnen, Kanäle Stahl": ("Ventilation, housing, steel ducts", "Ventilazione abitazioni, canali in acciaio"),
    "Lüftung Wohnen, Kanäle HDPE": ("Ventilation, housing, HDPE ducts", "Ventilazione abitazioni, canali in PEAD"),
    "Lüftung übrige Nutzungen, 4 m3/hm2": ("Ventilation, other uses, 4 m3/hm2", "Ventilazione altre destinazioni, 4 m3/hm2"),
    "Lüftung, 1 m3/hm2": ("Ventilation, 1 m3/hm2", "Ventilazione, 1 m3/hm2"),
    "Lüftung, 2 m3/hm2": ("Ventilation, 2 m3/hm2", "Ventilazione, 2 m3/hm2"),
    "Lüftung, 6 m3/hm2": ("Ventilation, 6 m3/hm2", "Ventilazione, 6 m3/hm2"),
    "Lüftung, 8 m3/hm2": ("Ventilation, 8 m3/hm2", "Ventilazione, 8 m3/hm2"),
    "Lüftung, Durchschnitt (alt)": ("Ventilation, average (old)", "Ventilazione, media (vecchio)"),
    "Abluftanlage": ("Exhaust air system", "Impianto di estrazione dell'aria"),
    "Erdregister Wohnen": ("Earth-air heat exchanger, housing", "Scambiatore geotermico ad aria, abitazioni"),
    "Erdregister, kurz": ("Earth-air heat exchanger, short", "Scambiatore geotermico ad aria, corto"),
    "Erdregister, lang": ("Earth-air heat exchanger, long", "Scambiatore geotermico ad aria, lungo"),
    "Einzelraumlüftungsgerät": ("Single-room ventilation unit", "Apparecchio di ventilazione singolo"),
    "Sanitäranlagen Wohnen": ("Sanitary installations, housing", "Impianti sanitari, abitazioni"),
    "Sanitäranlagen Büro, einfach": ("Sanitary installations, simple office", "Impianti sanitari, ufficio semplice"),
    "Sanitäranlagen Büro, komplex": ("Sanitary installations, complex office", "Impianti sanitari, ufficio complesso"),
    "Sanitäranlagen, Durchschnitt (alt)": ("Sanitary installations, average (old)", "Impianti sanitari, media (vecchio)"),
    "Badezimmer Typ 1": ("Bathroom type 1", "Bagno tipo 1"),
    "Badezimmer Typ 2": ("Bathroom type 2", "Bagno tipo 2"),
    "Badezimmer Typ 3": ("Bathroom type 3", "Bagno tipo 3"),
    "Duschraum": ("Shower room", "Locale doccia"),
    "WC separat": ("Separate WC", "WC separato"),
    "Küche, Sanitäranteil": ("Kitchen, sanitary share", "Cucina, parte sanitaria"),
    "Elektroanlagen Wohnen": ("Electrical installations, housing", "Impianti elettrici, abitazioni"),
    "Elektroanlagen Büro": ("Electrical installations, office", "Impianti elettrici, ufficio"),
    "Elektroanlagen, Durchschnitt": ("Electrical installations, average", "Impianti elettrici, media"),
    "Elektroanlagen (alt)": ("Electrical installations (old)", "Impianti elettrici (vecchio)"),
    "Motor Ausstellstoren (Beispiel)": ("Awning blind motor (example)", "Motore di tenda proiettabile (esempio)"),
    "Sonnenkollektor, Flachkollektor": ("Flat-plate solar collector", "Collettore solare piano"),
    "Sonnenkollektoranlage Warmwasser, gross": ("Solar hot-water system, large", "Impianto solare per acqua calda, grande"),
    "Sonnenkollektoranlage Warmwasser, klein": ("Solar hot-water system, small", "Impianto solare per acqua calda, piccolo"),
    "Sonnenkollektor flach, Heizung": ("Flat-plate collector, heating", "Collettore piano, riscaldamento"),
    "Vakuumröhrenkollektor": ("Evacuated-tube collector", "Collettore a tubi sottovuoto"),
    "PVT-Kollektor, Regeneration": ("PVT collector, regeneration", "Collettore PVT, rigenerazione"),
    "PVT-Kollektor, Speicher": ("PVT collector, storage", "Collettore PVT, accumulo"),
    "Photovoltaikanlage, Durchschnitt": ("Photovoltaic system, average", "Impianto fotovoltaico, media"),
    "Photovoltaikanlage, Flachdach": ("Photovoltaic system, flat roof", "Impianto fotovoltaico, tetto piano"),
    "Photovoltaikanlage, Fassade": ("Photovoltaic system, facade", "Impianto fotovoltaico, facciata"),
    "Photovoltaikanlage, Schrägdach": ("Photovoltaic system, pitched roof", "Impianto fotovoltaico, tetto inclinato"),
    "Photovoltaik, monokristallin": ("Photovoltaics, monocrystalline", "Fotovoltaico, monocristallino"),
    "Photovoltaik, multikristallin": ("Photovoltaics, polycrystalline", "Fotovoltaico, policristallino"),
    "Photovoltaik, CdTe": ("Photovoltaics, CdTe", "Fotovoltaico, CdTe"),
    "Photovoltaik, CIS": ("Photovoltaics, CIS", "Fotovoltaico, CIS"),
    "Lastwagen 3.5-7.5 t": ("Lorry 3.5-7.5 t", "Autocarro 3.5-7.5 t"),
    "Lastwagen 7.5-16 t": ("Lorry 7.5-16 t", "Autocarro 7.5-16 t"),
    "Lastwagen 16-32 t": ("Lorry 16-32 t", "Autocarro 16-32 t"),
    "Lastwagen >32 t": ("Lorry >32 t", "Autocarro >32 t"),
    "Bagger, Durchschnitt": ("Excavator, average", "Escavatore, media"),
    "Bagger mit Partikelfilter": ("Excavator with particle filter", "Escavatore con filtro antiparticolato"),
    "Bagger ohne Partikelfilter": ("Excavator without particle filter", "Escavatore senza filtro antiparticolato"),
    "Lastwagen 40 t, Sattelzug": ("Lorry 40 t, articulated", "Autocarro 40 t, autoarticolato"),
    "Güterzug CH": ("Freight train CH", "Treno merci CH"),
}

# Technologies of the Swiss electricity supply: German -> (French, English, Italian)
ELECTRICITY_NAMES = {
    "Atomkraftwerk": ("centrale nucléaire", "nuclear power plant", "centrale nucleare"),
    "Erdgaskombikraftwerk GuD": ("centrale à gaz à cycle combiné", "combined-cycle gas power plant", "centrale a gas a ciclo combinato"),
    "Braunkohlekraftwerk (Dampf)": ("centrale au lignite (vapeur)", "lignite power plant (steam)", "centrale a lignite (vapore)"),
    "Steinkohlekraftwerk (Dampf)": ("centrale à houille (vapeur)", "hard coal power plant (steam)", "centrale a carbon fossile (vapore)"),
    "Kraftwerk Schweröl": ("centrale au fioul lourd", "heavy fuel oil power plant", "centrale a olio pesante"),
    "Kehrichtverbrennung": ("incinération des ordures", "waste incineration", "incenerimento dei rifiuti"),
    "Heizkraftwerk Holz": ("centrale chaleur-force au bois", "wood combined heat and power plant", "centrale di cogenerazione a legna"),
    "Blockheizkraftwerk Diesel": ("couplage chaleur-force diesel", "diesel combined heat and power unit", "cogenerazione diesel"),
    "Blockheizkraftwerk Gas": ("couplage chaleur-force au gaz", "gas combined heat and power unit", "cogenerazione a gas"),
    "Blockheizkraftwerk Biogas": ("couplage chaleur-force au biogaz", "biogas combined heat and power unit", "cogenerazione a biogas"),
    "Blockheizkraftwerk Biogas, Landwirtschaft": ("couplage chaleur-force au biogaz, agriculture", "biogas combined heat and power unit, agriculture", "cogenerazione a biogas, agricoltura"),
    "Fotovoltaik": ("photovoltaïque", "photovoltaics", "fotovoltaico"),
    "Fotovoltaik Schrägdach": ("photovoltaïque, toit incliné", "photovoltaics, pitched roof", "fotovoltaico, tetto inclinato"),
    "Fotovoltaik Flachdach": ("photovoltaïque, toit plat", "photovoltaics, flat roof", "fotovoltaico, tetto piano"),
    "Fotovoltaik Fassade": ("photovoltaïque, façade", "photovoltaics, facade", "fotovoltaico, facciata"),
    "Windkraft": ("éolien", "wind power", "eolico"),
    "Wasserkraft": ("hydraulique", "hydropower", "idroelettrico"),
    "Pumpspeicherung": ("pompage-turbinage", "pumped storage", "pompaggio-turbinaggio"),
    "Heizkraftwerk Geothermie": ("centrale chaleur-force géothermique", "geothermal combined heat and power plant", "centrale di cogenerazione geotermica"),
    "CH-Produktionsmix": ("mix de production CH", "CH production mix", "mix di produzione CH"),
    "Mix zertifizierte Stromprodukte CH": ("mix de produits électriques certifiés CH", "mix of certified electricity products CH", "mix di prodotti elettrici certificati CH"),
    "CH-Verbrauchermix": ("mix consommateur CH", "CH consumer mix", "mix di consumo CH"),
    "ENTSO-E-Mix": ("mix ENTSO-E", "ENTSO-E mix", "mix ENTSO-E"),
}
ELECTRICITY_DESC = {"fr": "Indicateurs environnementaux de la fourniture d'électricité 2017",
                    "eng": "Environmental indicators of the electricity supply 2017",
                    "de": "Umweltkennwerte der Strombereitstellung 2017",
                    "it": "Indicatori ambientali della fornitura di elettricità 2017"}


def sample_row(uqid, ref, name_de, name_fr, category, typ, lifespan=0, density=0.0, area_density=0.0):
    return {"uqid": uqid, "ref": REF[ref], "coffrage": "0", "eval": True, "hide": "0", "obsolete": "0",
            "isManufData": "0", "type": typ, "category": category, "elim_id": "", "lifespan": lifespan,
            "density": density, "areaDensity": area_density, "assloss": 0.0, "name_fr": name_fr,
            "name_eng": NAMES_EN_IT.get(name_de, (name_de,))[0], "name_de": name_de,
            "name_it": NAMES_EN_IT.get(name_de, (None, name_fr))[1], "desc_fr": SAMPLE_FR,
            "desc_eng": SAMPLE_EN, "desc_de": SAMPLE_DE, "desc_it": SAMPLE_IT}


def phased_sample(row, ubp, pe, nre, gwp, elim_share=0.1):
    """A sample row with manufacture/elimination split and total (kWh oil-eq, kg CO2-eq, UBP)."""
    m, e = 1 - elim_share, elim_share
    set_impacts(row, "_manuf", ubp * m, pe * m, nre * m, gwp * m)
    set_impacts(row, "_elim", ubp * e, pe * e, nre * e, gwp * e)
    set_impacts(row, "_tot", ubp, pe, nre, gwp)
    return row


# ---------------------------------------------------------------------------------------------------------
# Categories of the KBOB data sets (our own numbering; ids are integer texts)

MAT_CATEGS = [  # id, order, de, fr, KBOB group prefixes
    ("0", 10, "Ortbeton", "Béton coulé sur place", []),
    ("1", 20, "Betonprodukte", "Produits en béton", []),
    ("2", 30, "Mauersteine", "Briques et blocs", ["02"]),
    ("3", 40, "Andere Massivbaustoffe", "Autres matériaux massifs", ["03"]),
    ("4", 50, "Mörtel und Unterlagsböden", "Mortiers et chapes", []),
    ("15", 55, "Putze", "Enduits et crépis", []),
    ("5", 60, "Fenster, Sonnenschutz", "Fenêtres, protections solaires", ["05"]),
    ("6", 70, "Metallbaustoffe", "Métaux", ["06"]),
    ("7", 80, "Holz und Holzwerkstoffe", "Bois et dérivés", ["07"]),
    ("8", 90, "Klebstoffe und Fugendichtungsmassen", "Colles et mastics", ["08"]),
    ("9", 100, "Dichtungsbahnen und Schutzfolien", "Lés d'étanchéité et films", ["09"]),
    ("11", 110, "Wärmedämmstoffe", "Isolants thermiques", ["10"]),
    ("10", 120, "Bodenbeläge", "Revêtements de sol", ["11"]),
    ("12", 130, "Türen", "Portes", ["12"]),
    ("13", 140, "Rohre", "Tubes", ["13"]),
    ("14", 150, "Anstrichstoffe, Beschichtungen", "Peintures, revêtements", ["14"]),
    ("17", 160, "Kunststoffe", "Matières synthétiques", ["15"]),
    ("16", 170, "Kücheneinbauten und -möbel", "Agencements de cuisine", ["21"]),
    ("37", 180, "Baugrubensicherung", "Blindage de fouille", []),
    ("38", 190, "Tiefgründung", "Fondations profondes", []),
    ("39", 200, "Wasserhaltung", "Pompage des eaux", []),
    ("36", 210, "Aushub, Baustellenprozesse", "Excavation, processus de chantier", []),
    ("99", 900, "Interne Datensätze", "Jeux de données internes", []),
]
ENERGY_CATEGS = [("50", 10, "Elektrizität", "Electricité"), ("51", 20, "Brennstoffe", "Combustibles"),
                 ("52", 30, "Fernwärme und Umweltwärme", "Chauffage à distance et chaleur ambiante")]
EQUIP_CATEGS = [("60", 10, "Wärmeerzeugung", "Production de chaleur"),
                ("68", 15, "Erdwärmesonden", "Sondes géothermiques"),
                ("61", 20, "Wärmeverteilung", "Distribution de chaleur"),
                ("62", 30, "Wärmeabgabe", "Diffusion de chaleur"),
                ("63", 40, "Lüftung", "Ventilation"),
                ("64", 50, "Sanitäranlagen", "Installations sanitaires"),
                ("65", 60, "Elektroanlagen", "Installations électriques"),
                ("66", 70, "Sonnenkollektoren", "Capteurs solaires"),
                ("67", 80, "Photovoltaik", "Photovoltaïque")]
VEHICLE_CATEGS = [("70", 10, "Güterverkehr Strasse", "Transport routier"),
                  ("71", 20, "Güterverkehr Schiene", "Transport ferroviaire"),
                  ("72", 30, "Baumaschinen", "Machines de chantier")]
COMP_CATEGS = [("80", 10, "Innenwände", "Parois intérieures"), ("81", 20, "Innendecken", "Dalles intérieures"),
               ("82", 30, "Unbeheizte Zonen", "Zones non chauffées"),
               ("83", 40, "Innenausbau Erneuerung", "Aménagement intérieur, rénovation")]


def kbob_category(r):
    g = r["kbob_id"][:2]
    name = r["name_de"]
    if g == "00":
        if name.startswith("Baugrubensicherung"):
            return "37"
        if name.startswith("Tiefgruendung"):
            return "38"
        if name.startswith("Wasserhaltung"):
            return "39"
        return "36"
    if g == "01":
        if r["kbob_id"] in ("01.002", "01.003", "01.004"):
            return "0"
        return "1"
    if g == "04":
        return "15" if "putz" in name.lower() else "4"
    for cid, _o, _de, _fr, groups in MAT_CATEGS:
        if g in groups:
            return cid
    return "3"


# Sample lifespans by category (years)
CATEG_LIFESPAN = {"0": 60, "1": 60, "2": 60, "3": 60, "4": 40, "15": 30, "5": 30, "6": 60, "7": 40, "8": 30,
                  "9": 30, "11": 40, "10": 30, "12": 30, "13": 30, "14": 30, "17": 30, "16": 20, "37": 60,
                  "38": 60, "39": 60, "36": 60, "99": 30}


def categ_rows(lst, typ, start_order=0):
    out = []
    for item in lst:
        cid, order, de, fr = item[:4]
        out.append({"id": cid, "order": order + start_order, "type": typ, "name_fr": fr, "name_eng": de,
                    "name_it": fr, "name_de": de, "abr_de": de[:20], "abr_it": fr[:20], "abr_eng": de[:20],
                    "abr_fr": fr[:20], "level": 0, "parentId": "", "kbob_id": ""})
    return out


# ---------------------------------------------------------------------------------------------------------
# KBOB 2009/1:2022 materials (real figures)

def kbob_materials(refdir):
    rows = []
    for r in read_ref(refdir, "kbob_2009-1-2022_v4_materials.csv"):
        unit = r["unit"].strip().lower().rstrip(".")
        ref = {"kg": "kg", "m2": "m2", "m3": "m3", "m": "m", "stk": "stk"}.get(unit, "kg")
        categ = kbob_category(r)
        dm = num(r["density_or_mass"])
        row = {"uqid": braced(r["uuid"]), "ref": REF[ref],
               "coffrage": "1" if categ in ("0",) or r["kbob_id"] in ("01.041", "01.042") else "0",
               "eval": True, "hide": "0", "obsolete": "0", "isManufData": "1" if r["kbob_id"].count(".") > 1 else "0",
               "type": "material", "category": categ, "elim_id": r["disposal_id"], "lifespan": CATEG_LIFESPAN[categ],
               "density": dm if ref == "kg" else 0.0, "areaDensity": dm if ref == "m2" else 0.0,
               "assloss": 0.0, "name_fr": r["name_fr"] or r["name_de"], "name_eng": r["name_de"],
               "name_de": r["name_de"], "name_it": r["name_fr"] or r["name_de"],
               "desc_fr": r["disposal_name_fr"], "desc_eng": r["disposal_name_de"],
               "desc_de": r["disposal_name_de"], "desc_it": r["disposal_name_fr"], "KBOB_ID": r["kbob_id"]}
        # Totals are the published figures; the production/disposal split of the energy columns is rounded
        # in the public export, which the data-set reading corrects by scaling the split to the total.
        set_impacts(row, "_tot", num(r["ubp_total"]), num(r["pe_total_kwh"]), num(r["penr_total_kwh"]),
                    num(r["gwp_total_kgco2eq"]))
        set_impacts(row, "_manuf", num(r["ubp_production"]), num(r["pe_production_total_kwh_int"]),
                    num(r["penr_production_total_kwh_int"]), num(r["gwp_production_kgco2eq"]))
        set_impacts(row, "_elim", num(r["ubp_disposal"]), num(r["pe_disposal_kwh_int"]),
                    num(r["penr_disposal_kwh_int"]), num(r["gwp_disposal_kgco2eq"]))
        # where the rounded split is empty but the total is not, take the total as manufacture
        for b in KBOB_BASES:
            if row[b + "_manuf"] + row[b + "_elim"] == 0 and row[b + "_tot"] > 0:
                row[b + "_manuf"] = row[b + "_tot"]
        rows.append(row)
    return rows


def old_version(rows, factor_gwp, factor_pe, factor_ubp):
    """Sample figures of an older KBOB edition: the 2022 rows scaled, with manufacture + elimination as
    the total (older editions carry no separate total)."""
    out = []
    for r in rows:
        n = dict(r)
        for b in KBOB_BASES:
            f = factor_gwp if b == "gwp" else factor_ubp if b == "ubp" else factor_pe
            m = r.get(b + "_manuf", 0.0) * f
            e = r.get(b + "_elim", 0.0) * f
            tot = r.get(b + "_tot", 0.0) * f
            if m + e > 0 and tot > 0:  # split scaled to the published total
                m, e = m * tot / (m + e), e * tot / (m + e)
            n[b + "_manuf"], n[b + "_elim"], n[b + "_tot"] = m, e, m + e
        out.append(n)
    return out


# Sample materials that the calculation names and the public KBOB list does not hold
def kbob_udata():
    rows = []
    rows.append(phased_sample(sample_row("{4F2E91D3-033E-4738-8882-EAF93B70E0ED}", "m2", "Schalung, Holz, Mehrfachnutzung",
                                         "Coffrage, bois, usages multiples", "99", "material", 30, 0, 3.5),
                              4200, 22.0, 9.5, 2.1, 0.15))
    for g, de, fr, dens in [("{01F3810B-0D6E-4F58-A703-A563CC3DE216}", "Gipskartonplatte (Beispiel)", "Plaque de plâtre cartonnée (exemple)", 850),
                            ("{42081EC1-4421-4C06-9332-3EFC5DDB6B31}", "Metallständer verzinkt (Beispiel)", "Montants métalliques galvanisés (exemple)", 7850),
                            ("{1B09CAF3-BE03-49C6-B014-9CC4B99F2E57}", "Dispersionsfarbe (Beispiel)", "Peinture à dispersion (exemple)", 1400),
                            ("{86EA5252-1410-479C-A5C9-7856B8D218E1}", "Grundierung (Beispiel)", "Couche de fond (exemple)", 1200)]:
        per_kg = {850: (320, 1.6, 1.3, 0.29), 7850: (3500, 10.5, 9.6, 2.6), 1400: (2700, 13.0, 11.6, 2.4),
                  1200: (2300, 11.0, 9.8, 2.0)}[dens]
        rows.append(phased_sample(sample_row(g, "kg", de, fr, "99", "material", 30, dens), *per_kg, 0.05))
    rows.append(phased_sample(sample_row("{95281C17-4FFF-4040-8E0B-8DD75B0B1820}", "kg", "Bodenplatte unbeheizte Zone (Beispiel)",
                                         "Dalle de zone non chauffée (exemple)", "99", "material", 60, 2300),
                              170, 0.35, 0.31, 0.11, 0.12))
    for r in rows:
        r["KBOB_ID"] = ""
    return rows


# ---------------------------------------------------------------------------------------------------------
# Energy carriers: Swiss electricity mixes (real figures) and sample heat carriers

def kbob_energy(refdir):
    rows = []
    for r in read_ref(refdir, "energy_electricity_ch_umweltkennwerte_2017.csv"):
        name = r["technology_de"]
        pe = num(r["pe_total_MJ_per_MJ"])  # MJ per MJ = kWh per kWh
        nre = num(r["pe_fossil_MJ_per_MJ"]) + num(r["pe_nuclear_MJ_per_MJ"])
        gwp = num(r["gwp_kgCO2eq_per_MJ"]) * 3.6
        ubp = num(r["ubp13_per_MJ"]) * 3.6
        fr, en, it = ELECTRICITY_NAMES.get(name, (name, name, name))
        row = sample_row(sample_guid("electricity:" + name), "kwh", "Strom, " + name, "Electricité, " + fr, "50",
                         "electricity")
        row.update({"name_eng": "Electricity, " + en, "name_it": "Elettricità, " + it})
        row.update({"desc_" + lang: text for lang, text in ELECTRICITY_DESC.items()})
        row.update({"short_fr": fr, "short_de": name, "short_eng": en, "short_it": it})
        add_energy_impacts(row, ubp, pe, nre, gwp)
        rows.append(row)
    # sample heat carriers per kWh of final energy
    for key, de, fr, ubp, pe, nre, gwp, cat in [
            ("oil", "Heizöl EL", "Mazout EL", 300, 1.24, 1.23, 0.301, "51"),
            ("gas", "Erdgas", "Gaz naturel", 180, 1.15, 1.15, 0.228, "51"),
            ("pellets", "Holzpellets", "Pellets de bois", 120, 1.20, 0.14, 0.036, "51"),
            ("chips", "Holzschnitzel", "Plaquettes de bois", 110, 1.14, 0.06, 0.027, "51"),
            ("logs", "Stückholz", "Bûches", 150, 1.10, 0.04, 0.030, "51"),
            ("district", "Fernwärme, Durchschnitt", "Chauffage à distance, moyenne", 130, 0.85, 0.45, 0.108, "52"),
            ("biogas", "Biogas", "Biogaz", 160, 0.60, 0.40, 0.130, "51"),
            ("solar", "Solarwärme, Umgebungswärme", "Chaleur solaire et ambiante", 5, 1.00, 0.00, 0.000, "52")]:
        row = sample_row(sample_guid("heat:" + key), "kwh", de, fr, cat, "heat")
        row.update({"short_fr": fr, "short_de": de, "short_eng": row["name_eng"], "short_it": row["name_it"]})
        add_energy_impacts(row, ubp, pe, nre, gwp)
        rows.append(row)
    return rows


def add_energy_impacts(row, ubp, pe, nre, gwp):
    row.update({"ubp": ubp, "ced'": pe, "nre'": nre, "re'": max(pe - nre, 0.0), "ced": pe * 3.6, "nre": nre * 3.6,
                "gwp": gwp})


# ---------------------------------------------------------------------------------------------------------
# Building technology (sample figures per reference unit; the identifiers are those the calculation names)

EQUIP = [  # guid, ref, category, lifespan, de, fr, UBP, PE kWh, NRE kWh, GWP
    ("134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318", "kw", "60", 20, "Wärmeerzeugung, Standard", "Production de chaleur, standard", 180000, 420, 360, 95),
    ("5C3E6325-6E2C-4EEA-BD2E-F2F5E8E828D0", "kw", "60", 20, "Gaskessel", "Chaudière à gaz", 120000, 300, 270, 70),
    ("9D8060ED-EAB8-4B5B-B40D-FA14D4960E3D", "kw", "60", 20, "Ölkessel", "Chaudière à mazout", 130000, 320, 290, 75),
    ("96C810B2-32F1-4D20-A715-E572F4EB59AD", "kw", "60", 20, "Holzfeuerung", "Chaudière à bois", 210000, 480, 400, 110),
    ("2E1D8A40-9D72-4DC8-9437-9F8A09569BC0", "kg", "60", 20, "Wärmepumpe Luft/Wasser, pro kg", "Pompe à chaleur air/eau, par kg", 9000, 18, 15, 4.2),
    ("D56A739D-0B27-4A9B-8780-23BA69EC6246", "stk", "60", 20, "Wärmepumpe Luft/Wasser, pro Stück", "Pompe à chaleur air/eau, par pièce", 2500000, 5200, 4500, 1200),
    ("4B44A230-A2A7-41AE-981A-6D54C10B2952", "kg", "60", 20, "Wärmepumpe Sole/Wasser, pro kg", "Pompe à chaleur sol/eau, par kg", 8500, 17, 14, 4.0),
    ("E565BA02-C4B0-4524-A055-E4190B22270B", "stk", "60", 20, "Wärmepumpe Sole/Wasser, pro Stück", "Pompe à chaleur sol/eau, par pièce", 2200000, 4700, 4000, 1050),
    ("30D9A7E5-90AF-4402-81DB-671BAAF46E02", "kw", "68", 40, "Erdwärmesonde, pro kW", "Sonde géothermique, par kW", 60000, 160, 150, 38),
    ("8F4488B7-D73E-4329-9BBB-5BEA7DC7270B", "m", "68", 40, "Erdwärmesonde, pro Laufmeter", "Sonde géothermique, par mètre", 2100, 5.5, 5.2, 1.3),
    ("F92F7BAB-3A5A-4F2E-95EA-90C124A5887E", "m", "68", 40, "Erdwärmesonde, Doppel-U", "Sonde géothermique, double U", 2300, 6.0, 5.6, 1.4),
    ("3043A021-B8EA-4721-989D-13D02D462F06", "m", "68", 40, "Erdwärmesonde, Koaxial", "Sonde géothermique, coaxiale", 2500, 6.4, 6.0, 1.5),
    ("0AC91501-0CC5-4D56-9FF9-B6BA1587224E", "m", "68", 40, "Erdwärmesondenfeld", "Champ de sondes géothermiques", 2000, 5.3, 5.0, 1.25),
    ("04124388-7B7A-4884-99D8-FEA4F4B8B9D2", "m2sre", "61", 30, "Wärmeverteilung", "Distribution de chaleur", 2600, 5.4, 4.9, 1.3),
    ("A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF", "m2sre", "61", 30, "Wärmeverteilung Wohnen", "Distribution de chaleur, logement", 2500, 5.2, 4.7, 1.25),
    ("99FA03CE-0015-44D7-8C0A-6E4E523FC82B", "m2sre", "61", 30, "Wärmeverteilung übrige Nutzungen", "Distribution de chaleur, autres affectations", 2800, 5.8, 5.2, 1.4),
    ("519A3C49-EFBE-4804-8336-7FBC318064EE", "m2sre", "62", 30, "Wärmeabgabe Heizkörper", "Diffusion de chaleur, radiateurs", 3100, 6.5, 5.9, 1.55),
    ("20B64073-D43C-4EF4-8BAB-EBE0C52E72D3", "m2sre", "62", 30, "Wärmeabgabe, Verteilleitungen (alt)", "Diffusion de chaleur, conduites (ancien)", 2700, 5.6, 5.1, 1.35),
    ("046AC952-114A-4369-91FB-DF95A904C675", "kw", "62", 30, "Heizkörper, pro kW (alt)", "Radiateurs, par kW (ancien)", 52000, 115, 105, 27),
    ("B8A571D3-7BCD-428D-8C4F-EA60F95907C1", "m2sre", "62", 30, "Fussbodenheizung", "Chauffage au sol", 3900, 8.1, 7.4, 1.95),
    ("5843BD3D-B833-4126-80E3-7313145A824F", "m2sre", "62", 30, "Deckenheizung", "Chauffage par le plafond", 4200, 8.7, 7.9, 2.1),
    ("BF1940B9-788C-4F43-B887-DCA81FA0D4AF", "m2sre", "62", 30, "Luftheizung", "Chauffage à air", 2200, 4.6, 4.2, 1.1),
    ("7AEBA9FB-5858-48C7-8F74-04C2C9054F6D", "m2sre", "62", 30, "Wärmeabgabe, Konvektoren", "Diffusion de chaleur, convecteurs", 3000, 6.2, 5.6, 1.5),
    ("31796EA9-2583-4495-AE28-105C62463BAC", "m2sre", "62", 30, "Wärmeabgabe, Bauteilaktivierung", "Diffusion de chaleur, dalles actives", 3600, 7.5, 6.8, 1.8),
    ("11C086C6-AB09-4F82-BDF9-68B840BA8D45", "m2sre", "62", 30, "Wärmeabgabe, Wandheizung", "Diffusion de chaleur, chauffage mural", 3800, 7.9, 7.2, 1.9),
    ("D9094A5D-0950-4A1F-AD08-4FA91E00DCDA", "m2sre", "63", 30, "Lüftung Wohnen, Kanäle Stahl", "Ventilation logement, canaux acier", 5200, 11.0, 10.0, 2.6),
    ("7614691A-66F0-4BB5-8888-52420564BA01", "m2sre", "63", 30, "Lüftung Wohnen, Kanäle HDPE", "Ventilation logement, canaux PEHD", 4600, 10.5, 9.7, 2.4),
    ("C9406643-7F3B-446F-9437-78992E19B823", "m2sre", "63", 30, "Lüftung übrige Nutzungen, 4 m3/hm2", "Ventilation autres affectations, 4 m3/hm2", 6100, 12.9, 11.7, 3.1),
    ("97BAECD9-31E4-4B67-A936-69C02217B4E6", "m2sre", "63", 30, "Lüftung, 1 m3/hm2", "Ventilation, 1 m3/hm2", 3800, 8.0, 7.3, 1.9),
    ("7DCA353F-694D-426A-9864-E8F29A55AB60", "m2sre", "63", 30, "Lüftung, 2 m3/hm2", "Ventilation, 2 m3/hm2", 4700, 9.9, 9.0, 2.35),
    ("640EC027-98D0-45A4-8990-C10B68866FC3", "m2sre", "63", 30, "Lüftung, 6 m3/hm2", "Ventilation, 6 m3/hm2", 7400, 15.6, 14.2, 3.7),
    ("5B53F7CF-FF5B-4620-BE43-3D1F2AA3BE2F", "m2sre", "63", 30, "Lüftung, 8 m3/hm2", "Ventilation, 8 m3/hm2", 8600, 18.1, 16.5, 4.3),
    ("C6CACBDE-F441-4C37-9592-4B60332735C7", "m2sre", "63", 30, "Lüftung, Durchschnitt (alt)", "Ventilation, moyenne (ancien)", 5500, 11.6, 10.5, 2.75),
    ("7221E345-E541-44DA-ACFA-0AFFF51078C8", "m2sre", "63", 30, "Abluftanlage", "Installation d'extraction d'air", 1900, 4.0, 3.6, 0.95),
    ("CCDED6DA-49E0-40C7-97BA-98CCE039469E", "m2sre", "63", 30, "Erdregister Wohnen", "Puits canadien, logement", 2400, 5.0, 4.5, 1.2),
    ("D573C0C6-81B6-4DB2-84B1-5360BBDD954A", "m2sre", "63", 30, "Erdregister, kurz", "Puits canadien, court", 1800, 3.8, 3.4, 0.9),
    ("50831A85-CFFD-43B4-8553-A191028BF590", "m2sre", "63", 30, "Erdregister, lang", "Puits canadien, long", 2600, 5.4, 4.9, 1.3),
    ("9B5AA59A-BFAC-4650-A16B-025B72CD5C81", "stk", "63", 30, "Einzelraumlüftungsgerät", "Appareil de ventilation individuel", 260000, 560, 510, 135),
    ("C306397A-A612-4458-A912-5548B7494864", "m2sre", "64", 30, "Sanitäranlagen Wohnen", "Installations sanitaires, logement", 4300, 9.1, 8.2, 2.2),
    ("B6F3B94C-2068-4E49-9C23-65794897978A", "m2sre", "64", 30, "Sanitäranlagen Büro, einfach", "Installations sanitaires, bureau simple", 1900, 4.0, 3.6, 0.95),
    ("AD969A4B-7CB9-4CD2-A0DD-AE446D6ACABA", "m2sre", "64", 30, "Sanitäranlagen Büro, komplex", "Installations sanitaires, bureau complexe", 3000, 6.3, 5.7, 1.5),
    ("9C1E6F26-EEA5-4F7B-ADAF-E914D93E5030", "m2sre", "64", 30, "Sanitäranlagen, Durchschnitt (alt)", "Installations sanitaires, moyenne (ancien)", 3600, 7.6, 6.9, 1.8),
    ("A2322635-AD9F-4610-BA27-56A019308CE5", "stk", "64", 30, "Badezimmer Typ 1", "Salle de bains type 1", 700000, 1500, 1350, 360),
    ("7E66AE0E-824A-4C2D-9C6F-B470E0C98F20", "stk", "64", 30, "Badezimmer Typ 2", "Salle de bains type 2", 820000, 1750, 1580, 420),
    ("82703BC6-9E9D-4D29-9E04-FB3222FA941D", "stk", "64", 30, "Badezimmer Typ 3", "Salle de bains type 3", 950000, 2000, 1800, 480),
    ("E7EF4D47-9135-4EDD-A210-D2D6BD89E68C", "stk", "64", 30, "Duschraum", "Salle de douche", 520000, 1100, 990, 265),
    ("376415A3-3937-4F25-94C1-3A050D92B7EF", "stk", "64", 30, "WC separat", "WC séparé", 260000, 550, 495, 130),
    ("32C40B52-2C56-4494-8AE3-2D8780E789C3", "stk", "64", 30, "Küche, Sanitäranteil", "Cuisine, part sanitaire", 310000, 650, 585, 160),
    ("16BABE8F-EE52-4E18-918F-992878383063", "m2sre", "65", 30, "Elektroanlagen Wohnen", "Installations électriques, logement", 4800, 8.2, 7.4, 1.9),
    ("B7571CF6-B5C8-4201-9197-A5B84AD9C693", "m2sre", "65", 30, "Elektroanlagen Büro", "Installations électriques, bureau", 6900, 11.8, 10.6, 2.75),
    ("E2C09054-629C-427A-AD03-783CD0B4B0ED", "m2sre", "65", 30, "Elektroanlagen, Durchschnitt", "Installations électriques, moyenne", 5800, 9.9, 8.9, 2.3),
    ("316F4B0B-B7EB-4F15-A62F-20E790C58FF0", "m2sre", "65", 30, "Elektroanlagen (alt)", "Installations électriques (ancien)", 5600, 9.6, 8.6, 2.2),
    ("E236578E-CD94-4A5B-8102-258340AD9D3E", "m2", "65", 30, "Motor Ausstellstoren (Beispiel)", "Moteur de store projetable (exemple)", 9000, 16, 14, 3.6),
    ("ABBEE4A4-2019-4EFC-B3A2-D86BAF11A907", "m2col", "66", 30, "Sonnenkollektor, Flachkollektor", "Capteur solaire plan", 210000, 540, 480, 120),
    ("EFE61E1A-A75F-4C93-855C-5C975CC48644", "m2col", "66", 30, "Sonnenkollektoranlage Warmwasser, gross", "Installation solaire ECS, grande", 190000, 500, 445, 112),
    ("85F44327-A5BD-4EA0-BC4B-F57B22F422B2", "m2col", "66", 30, "Sonnenkollektoranlage Warmwasser, klein", "Installation solaire ECS, petite", 230000, 590, 525, 131),
    ("892EDD40-AFFD-4A05-BAFD-B73E2E46EE7A", "m2col", "66", 30, "Sonnenkollektor flach, Heizung", "Capteur plan, chauffage", 215000, 550, 490, 122),
    ("0B85CB5F-94AB-4DEB-8502-5DD5A1D0A778", "m2col", "66", 30, "Vakuumröhrenkollektor", "Capteur à tubes sous vide", 260000, 670, 600, 150),
    ("C76BC41B-0C38-4C87-9763-094C24492E42", "m2col", "66", 30, "PVT-Kollektor, Regeneration", "Capteur PVT, régénération", 420000, 1100, 980, 250),
    ("AE61F436-618D-45ED-B2A3-2B09B2E8C35D", "m2col", "66", 30, "PVT-Kollektor, Speicher", "Capteur PVT, stockage", 430000, 1120, 1000, 255),
    ("C7C556D8-F489-4D45-9C63-127453A26ECC", "kwp", "67", 30, "Photovoltaikanlage, Durchschnitt", "Installation photovoltaïque, moyenne", 1650000, 4300, 3900, 1050),
    ("E70CE884-3712-40FB-AE6A-1FF28A03E863", "kwp", "67", 30, "Photovoltaikanlage, Flachdach", "Installation photovoltaïque, toit plat", 1700000, 4450, 4050, 1090),
    ("A0BD8B29-3071-4CA4-8926-161E6A2D2D62", "kwp", "67", 30, "Photovoltaikanlage, Fassade", "Installation photovoltaïque, façade", 1900000, 4950, 4500, 1210),
    ("DEDC14E8-51BD-4312-A1AB-390A712C5BDB", "kwp", "67", 30, "Photovoltaikanlage, Schrägdach", "Installation photovoltaïque, toit incliné", 1600000, 4200, 3800, 1020),
    ("11BFCB57-C662-45D7-A709-87EDF595669E", "kwp", "67", 30, "Photovoltaik, monokristallin", "Photovoltaïque, monocristallin", 1750000, 4600, 4200, 1120),
    ("B833386B-D841-47FA-A201-773218827017", "kwp", "67", 30, "Photovoltaik, multikristallin", "Photovoltaïque, polycristallin", 1550000, 4050, 3700, 990),
    ("7D49C45F-4C6F-4CDC-8A8A-FF6D76BC1567", "kwp", "67", 30, "Photovoltaik, CdTe", "Photovoltaïque, CdTe", 1100000, 2800, 2550, 680),
    ("0E201389-8D05-4794-8197-D6E8F9633E49", "kwp", "67", 30, "Photovoltaik, CIS", "Photovoltaïque, CIS", 1300000, 3400, 3100, 830),
]


def kbob_equipment():
    rows = []
    for g, ref, cat, ls, de, fr, ubp, pe, nre, gwp in EQUIP:
        rows.append(phased_sample(sample_row(braced(g), ref, de, fr, cat, "equipment", ls), ubp, pe, nre, gwp, 0.06))
    return rows


# ---------------------------------------------------------------------------------------------------------
# Vehicles and machines (sample figures per tkm, per m3 for the excavation machines)

VEHICLES = [  # guid, ref, category, de, fr, UBP, PE, NRE, GWP (totals), shares exploit/vehicle/infra
    ("A0E4FC19-6E03-4778-A8EF-CA0AEFEF522E", "tkm", "70", "Lastwagen 3.5-7.5 t", "Camion 3.5-7.5 t", 690, 1.52, 1.46, 0.42),
    ("36072CC1-2920-4D0D-95AD-7D34993A70DB", "tkm", "70", "Lastwagen 7.5-16 t", "Camion 7.5-16 t", 430, 0.95, 0.91, 0.26),
    ("42556BE8-5D22-49AB-9A2E-E73BA9A4BE89", "tkm", "70", "Lastwagen 16-32 t", "Camion 16-32 t", 260, 0.60, 0.57, 0.165),
    ("15348E73-20A4-475D-96A0-63C44D761A66", "tkm", "70", "Lastwagen >32 t", "Camion >32 t", 190, 0.45, 0.43, 0.12),
    ("99999999-9999-9999-9999-999999999999", "m3", "72", "Bagger, Durchschnitt", "Pelle mécanique, moyenne", 950, 2.3, 2.2, 0.62),
    ("31C68BD2-24F8-44BD-A763-2DE09AB86940", "m3", "72", "Bagger mit Partikelfilter", "Pelle mécanique avec filtre à particules", 900, 2.35, 2.25, 0.63),
    ("ED15BCC8-D5D3-4BB1-A1D0-2874A3D25168", "m3", "72", "Bagger ohne Partikelfilter", "Pelle mécanique sans filtre à particules", 1100, 2.3, 2.2, 0.62),
]
TRANSPORT_LORRY = sample_guid("vehicle:lorry40")
TRANSPORT_RAIL = sample_guid("vehicle:rail")


def kbob_vehicles():
    rows = []
    vs = list(VEHICLES) + [(TRANSPORT_LORRY, "tkm", "70", "Lastwagen 40 t, Sattelzug", "Camion 40 t, semi-remorque", 170, 0.42, 0.40, 0.11),
                           (TRANSPORT_RAIL, "tkm", "71", "Güterzug CH", "Train de marchandises CH", 55, 0.30, 0.12, 0.012)]
    for g, ref, cat, de, fr, ubp, pe, nre, gwp in vs:
        row = sample_row(braced(g), ref, de, fr, cat, "vehicle", 15)
        for suffix, share in (("_exploit", 0.7), ("_vehicle", 0.1), ("_infra", 0.2)):
            set_impacts(row, suffix, ubp * share, pe * share, nre * share, gwp * share)
        set_impacts(row, "_tot", ubp, pe, nre, gwp)
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------------------------
# Components of the quick estimates (sample figures per m2 and year)

COMPONENTS = [  # guid, category, de, fr, UBP, PE, NRE, GWP per m2 and year
    ("D10643DB-10B7-48D9-9EDC-2F9F8FF59926", "80", "Innenwand Leichtbau, Schallschutz mittel", "Paroi légère, protection phonique moyenne", 520, 1.10, 0.95, 0.28),
    ("A21E5BD7-7B06-4251-8B82-6D24553C16B5", "80", "Innenwand Leichtbau, Schallschutz hoch", "Paroi légère, protection phonique élevée", 640, 1.35, 1.16, 0.34),
    ("871C4A29-EDA7-49C2-9995-CDD481C1777C", "80", "Innenwand Massivbau, Schallschutz mittel", "Paroi massive, protection phonique moyenne", 700, 1.25, 1.12, 0.45),
    ("1EDC7178-4C0B-4300-83E7-3034172EF86A", "80", "Innenwand Massivbau, Schallschutz hoch", "Paroi massive, protection phonique élevée", 860, 1.52, 1.37, 0.55),
    ("F989D6E1-C495-46C7-AA66-8704E3074C3F", "80", "Innenwand Glas", "Paroi vitrée", 1300, 2.60, 2.35, 0.66),
    ("B9C03F2F-4CE6-4C40-A977-B67855ADD6D3", "81", "Brettstapeldecke, Klasse 1", "Dalle en bois empilé, classe 1", 380, 1.30, 0.55, 0.16),
    ("66B184CE-51CC-4178-9D7F-36E81AC73454", "81", "Betondecke, Klasse 3", "Dalle en béton, classe 3", 820, 1.60, 1.45, 0.62),
    ("A3E272F3-B730-495B-BED0-FD60FB8F18A6", "81", "Brettstapeldecke, Klasse 3", "Dalle en bois empilé, classe 3", 470, 1.60, 0.68, 0.20),
    ("7903320F-5E16-48B2-81B2-B1EC0564CBD1", "81", "Holzhohlkastendecke, Klasse 3", "Dalle caisson bois, classe 3", 430, 1.45, 0.66, 0.19),
    ("8A65D17A-828A-4FF3-A237-10DA055D1972", "81", "Betondecke, Klasse 4", "Dalle en béton, classe 4", 900, 1.76, 1.59, 0.68),
    ("BCADEAA8-5302-4747-AD61-C20FECB22159", "81", "Brettstapeldecke, Klasse 4", "Dalle en bois empilé, classe 4", 520, 1.78, 0.76, 0.22),
    ("C3C3098F-D1E1-4258-B24C-2ECA794626BC", "81", "Holzhohlkastendecke, Klasse 4", "Dalle caisson bois, classe 4", 470, 1.58, 0.72, 0.21),
    ("C60F4168-A8B4-4D3E-A825-D1C524E2F77E", "81", "Betondecke, Klasse 5", "Dalle en béton, classe 5", 990, 1.93, 1.75, 0.75),
    ("EEE6683C-49C1-42BE-882E-C9BF31EC8D40", "81", "Brettstapeldecke, Klasse 5", "Dalle en bois empilé, classe 5", 570, 1.95, 0.83, 0.24),
    ("8E5324FA-D5DC-4627-ACB0-AC8D9134AD86", "81", "Holzhohlkastendecke, Klasse 5", "Dalle caisson bois, classe 5", 510, 1.72, 0.78, 0.23),
    ("7B78BF56-E5B4-4A3A-B95C-8181C5BE34A5", "81", "Brettstapeldecke, Klasse 6", "Dalle en bois empilé, classe 6", 620, 2.12, 0.90, 0.26),
    ("4BC79EFB-C4FA-468D-B39B-696844914E1D", "81", "Holzhohlkastendecke, Klasse 6", "Dalle caisson bois, classe 6", 550, 1.86, 0.84, 0.25),
    ("639FBA85-2D04-4116-A2D5-A140A43A8FD4", "81", "Betondecke, Klasse 7", "Dalle en béton, classe 7", 1080, 2.10, 1.90, 0.82),
    ("438EFDB9-7865-4877-B229-05BCEE87CEBD", "81", "Holzhohlkastendecke, Klasse 7", "Dalle caisson bois, classe 7", 590, 2.00, 0.90, 0.27),
    ("BC3A8E5D-5737-4CBA-8EE7-DA449902FB47", "81", "Betondecke, Klasse 8", "Dalle en béton, classe 8", 1170, 2.28, 2.06, 0.89),
    ("DBFEE0A0-89B9-4E27-9C7E-C9488FEC937B", "81", "Betondecke, Klasse 9", "Dalle en béton, classe 9", 1260, 2.45, 2.22, 0.96),
    ("4EA1B0C8-F7FD-4288-9D64-EDB975A5495A", "81", "Betondecke, Klasse 10", "Dalle en béton, classe 10", 1350, 2.63, 2.38, 1.03),
    ("20AFE5C4-B2DC-4063-9AF4-EEEDFD9C3603", "82", "Boden unbeheizte Zone", "Plancher de zone non chauffée", 610, 1.20, 1.09, 0.47),
    ("C89CD809-A771-4007-90BB-303A605473D7", "82", "Wand unbeheizte Zone", "Paroi de zone non chauffée", 560, 1.05, 0.95, 0.40),
    ("B0813DDB-CFA8-4537-BDD2-9DF2B05B4DE0", "83", "Erneuerung Innenwand, Oberflächen", "Rénovation paroi intérieure, surfaces", 160, 0.34, 0.30, 0.08),
    ("98E46D96-6615-4F5B-9F20-77D15F14B36A", "83", "Erneuerung Innenwand, Türen", "Rénovation paroi intérieure, portes", 210, 0.46, 0.40, 0.11),
    ("1005F758-88B8-4687-B343-520BE327E647", "83", "Erneuerung Innenwand, Anschlüsse", "Rénovation paroi intérieure, raccords", 90, 0.19, 0.17, 0.05),
    ("F40950F9-1FFD-483C-8BB3-E0D4B0A4D524", "83", "Erneuerung Innenwand, Installationen", "Rénovation paroi intérieure, installations", 120, 0.26, 0.23, 0.06),
    ("27F6DB3E-9E4E-4131-BDDA-B0837E069BEC", "83", "Erneuerung Innenwand, Sockel", "Rénovation paroi intérieure, plinthes", 60, 0.13, 0.11, 0.03),
    ("614D081D-E819-47CD-8949-C89D29878ED3", "83", "Erneuerung Innendecke", "Rénovation dalle intérieure", 240, 0.52, 0.46, 0.13),
]


def kbob_components():
    rows = []
    for g, cat, de, fr, ubp, pe, nre, gwp in COMPONENTS:
        rows.append(phased_sample(sample_row(braced(g), "m2y", de, fr, int(cat), "component", 0), ubp, pe, nre, gwp, 0.08))
    return rows


# ---------------------------------------------------------------------------------------------------------
# UVEK constituents of the concrete calculator (sample figures per kg, per tkm for transports)

UVEK = [  # guid (without braces), cementID, name, kind, CEDnre, CEDtot, CEDre, GWP, UBP, unit
    ("4D8DF218-5B0E-4FF1-BFAB-4D5508D4C6C0", "", "Kies rund", "aggregate", 0.020, 0.024, 0.004, 0.0040, 9.0, "kg"),
    ("9374C788-3163-4D76-BEF8-5CA80B761097", "", "Kies gebrochen", "aggregate", 0.045, 0.052, 0.007, 0.0085, 18.0, "kg"),
    ("09E54AF8-CA55-4767-A5B8-5805F62BC314", "", "Sand", "aggregate", 0.022, 0.026, 0.004, 0.0042, 9.5, "kg"),
    ("D395B249-A8AF-42C1-94A4-7781B4A653AE", "", "Betongranulat (Rc)", "aggregate", 0.018, 0.021, 0.003, 0.0035, 7.0, "kg"),
    ("C73F6C1E-22E9-4CE1-B75D-85AA59ED95B2", "", "Mischgranulat (Rb)", "aggregate", 0.017, 0.020, 0.003, 0.0033, 6.8, "kg"),
    ("7689E4A8-F209-460E-B172-2B28035DFA2E", "", "Flugasche", "additive", 0.010, 0.012, 0.002, 0.0020, 15.0, "kg"),
    ("C4C060D3-0B39-440B-855F-DDD80452384C", "", "Wasser", "water", 0.0008, 0.0010, 0.0002, 0.0001, 0.6, "kg"),
    ("B6F513C2-31D2-448A-87E0-A1E81DE6D161", "", "Fliessmittel", "additive", 8.5, 9.4, 0.9, 1.9, 2900, "kg"),
    ("AB3CF4B3-8BDE-449A-ACA5-CEE19D059A2C", "", "Übrige Zusatzmittel", "additive", 6.2, 6.9, 0.7, 1.4, 2100, "kg"),
    ("5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A01", "CEM I", "Zement CEM I", "cement", 0.93, 1.05, 0.12, 0.830, 760, "kg"),
    ("5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A02", "CEM II/A", "Zement CEM II/A", "cement", 0.86, 0.97, 0.11, 0.740, 690, "kg"),
    ("5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A03", "CEM II/B", "Zement CEM II/B", "cement", 0.76, 0.86, 0.10, 0.640, 610, "kg"),
    ("5E6C7A18-2D47-4C1B-9F0A-3B8D2E6F1A04", "CEM III/A", "Zement CEM III/A", "cement", 0.55, 0.63, 0.08, 0.450, 470, "kg"),
    ("D12E74A0-9DDD-4E06-B091-4F52B94869D5", "", "Betonherstellung Hochbau", "process", 18.0, 21.0, 3.0, 4.2, 7500, "m3"),
    ("31E126A4-D09C-4763-9D02-594F02884D51", "", "Betonherstellung Tiefbau", "process", 19.0, 22.0, 3.0, 4.5, 7900, "m3"),
    ("AD47AA7F-BA98-4FBC-9D78-880B61B3A139", "", "Betonherstellung Bohrpfahl", "process", 19.5, 22.6, 3.1, 4.6, 8100, "m3"),
    ("C0979536-1165-45EC-938D-ECA463F67A5C", "", "Betonherstellung Magerbeton", "process", 15.0, 17.5, 2.5, 3.6, 6400, "m3"),
    ("101AD540-961C-4B9A-84C5-DD611860E6B5", "", "Ressourcenkorrektur Kies", "correction", 0.0, 0.0, 0.0, 0.0, 1.2, "kg"),
    ("BD96F1E0-15E8-417B-874F-482A08855117", "", "Ressourcenkorrektur Sand", "correction", 0.0, 0.0, 0.0, 0.0, 1.2, "kg"),
    ("30CD7D71-F9CB-413A-9232-A2EF9EBA02EA", "", "Bewehrungsstahl", "steel", 2.40, 2.90, 0.50, 0.680, 2500, "kg"),
    ("9D912763-4033-4F7A-8A17-8C9C19BD8190", "", "Bewehrungsstahl, Elektrostahl CH", "steel", 1.10, 1.70, 0.60, 0.350, 1400, "kg"),
    ("48FD4E0A-F084-4A2B-A82C-177DF295A17E", "", "Transport Lastwagen", "transport", 0.48, 0.52, 0.04, 0.130, 210, "tkm"),
    ("D89F4DF4-76C7-4CB9-AF7F-1CE6635B86DF", "", "Transport Bahn", "transport", 0.11, 0.26, 0.15, 0.011, 50, "tkm"),
    ("60F1562D-2A31-49E2-ADB2-937A0A37500C", "", "Entsorgung Beton", "disposal", 0.030, 0.034, 0.004, 0.012, 40, "kg"),
]


def uvek_rows():
    return [{"guid": g, "cementID": c, "name": n, "kind": k, "CEDnre": nre, "CEDtot": tot, "CEDre": re,
             "GWP": gwp, "UBP": ubp, "unit": u} for g, c, n, k, nre, tot, re, gwp, ubp, u in UVEK]


# ---------------------------------------------------------------------------------------------------------
# Indicators

def indicator(i, col, abr, cls, fr, de, en, it, unity, digits, short=None):
    s = short or abr
    return {"id": i, "dbcolumn": col, "abr": abr, "class": cls, "name_fr": fr, "name_de": de, "name_eng": en,
            "name_it": it, "desc": en, "fullname": en[:50], "unity": unity, "digits": digits, "short_fr": s,
            "short_de": s, "short_eng": s, "short_it": s, "test": ""}


def indicators():
    return [
        indicator(680, "ubp", "UBP", "kbob", "Unités de charge écologique", "Umweltbelastungspunkte", "Eco-points", "Punti di impatto ambientale", "UBP", 0),
        indicator(681, "ced", "CED", "kbob", "Energie primaire totale", "Primärenergie gesamt", "Cumulative energy demand", "Energia primaria totale", "MJ", 0),
        indicator(682, "nre", "NRE", "kbob", "Energie primaire non renouvelable", "Primärenergie nicht erneuerbar", "Non-renewable primary energy", "Energia primaria non rinnovabile", "MJ", 0),
        indicator(683, "gwp", "GWP", "kbob", "Emissions de gaz à effet de serre", "Treibhausgasemissionen", "Greenhouse gas emissions", "Emissioni di gas serra", "kg CO2-eq", 1),
        indicator(781, "ced'", "CED", "kbob", "Energie primaire totale", "Primärenergie gesamt", "Cumulative energy demand", "Energia primaria totale", "kWh", 1),
        indicator(782, "nre'", "NRE", "kbob", "Energie primaire non renouvelable", "Primärenergie nicht erneuerbar", "Non-renewable primary energy", "Energia primaria non rinnovabile", "kWh", 1),
        indicator(783, "re'", "RE", "kbob", "Energie primaire renouvelable", "Primärenergie erneuerbar", "Renewable primary energy", "Energia primaria rinnovabile", "kWh", 1),
        indicator(99990, "pert", "PERT", "oko", "Energie primaire renouvelable totale", "Erneuerbare Primärenergie gesamt", "Total renewable primary energy", "Energia primaria rinnovabile totale", "MJ", 1),
        indicator(99991, "penrt", "PENRT", "oko", "Energie primaire non renouvelable totale", "Nicht erneuerbare Primärenergie gesamt", "Total non-renewable primary energy", "Energia primaria non rinnovabile totale", "MJ", 1),
        indicator(99992, "gwp", "GWP", "oko", "Potentiel de réchauffement global", "Treibhauspotenzial", "Global warming potential", "Potenziale di riscaldamento globale", "kg CO2-eq", 2),
        indicator(99993, "ap", "AP", "oko", "Potentiel d'acidification", "Versauerungspotenzial", "Acidification potential", "Potenziale di acidificazione", "kg SO2-eq", 4),
        indicator(99994, "ep", "EP", "oko", "Potentiel d'eutrophisation", "Eutrophierungspotenzial", "Eutrophication potential", "Potenziale di eutrofizzazione", "kg PO4-eq", 4),
        indicator(99995, "odp", "ODP", "oko", "Potentiel de destruction de l'ozone", "Ozonabbaupotenzial", "Ozone depletion potential", "Potenziale di riduzione dell'ozono", "kg CFC11-eq", 8),
        indicator(99996, "pocp", "POCP", "oko", "Potentiel de formation d'ozone photochimique", "Photochemisches Oxidantienbildungspotenzial", "Photochemical ozone creation potential", "Potenziale di formazione di ozono fotochimico", "kg ethene-eq", 5),
        indicator(99997, "adpe", "ADPE", "oko", "Epuisement des ressources abiotiques, éléments", "Abiotischer Ressourcenverbrauch, Elemente", "Abiotic depletion, elements", "Esaurimento risorse abiotiche, elementi", "kg Sb-eq", 6),
        indicator(99998, "adpf", "ADPF", "oko", "Epuisement des ressources abiotiques, fossiles", "Abiotischer Ressourcenverbrauch, fossil", "Abiotic depletion, fossil fuels", "Esaurimento risorse abiotiche, fossili", "MJ", 1),
        indicator(99988, "Ienv", "Ienv", "lux", "Indicateur environnemental", "Umweltindikator", "Environmental indicator", "Indicatore ambientale", "Pt", 2),
        indicator(99989, "Iprim", "Iprim", "lux", "Indicateur d'énergie primaire", "Primärenergieindikator", "Primary energy indicator", "Indicatore di energia primaria", "kWh", 2),
        indicator(99987, "Ieco", "Ieco", "lux", "Indicateur écologique", "Ökologischer Indikator", "Ecological indicator", "Indicatore ecologico", "Pt", 2),
        indicator(99986, "Ieco12", "Ieco12", "lux", "Indicateur écologique des isolants", "Ökologischer Indikator Dämmstoffe", "Ecological indicator of insulation", "Indicatore ecologico degli isolanti", "Pt", 2),
    ]


# ---------------------------------------------------------------------------------------------------------
# Conversion table (sample rows: identifiers of an older edition mapped to the 2022 ones)

def conversions(materials):
    out = []
    picks = [m for m in materials if m["KBOB_ID"] in ("01.002", "02.001", "06.003", "10.004")]
    for m in picks:
        old = sample_guid("kbob2016:" + m["KBOB_ID"])
        out.append({"newId": m["uqid"], "oldId": old, "fromDataVersion": 6, "toDataVersion": 12,
                    "name_fr": "", "name_de": "", "name_eng": "", "name_it": "", "doTranslate": 0})
    hb = next(m for m in materials if m["KBOB_ID"] == "01.002")
    out.append({"newId": hb["uqid"], "oldId": sample_guid("kbob2014:beton"), "fromDataVersion": 4, "toDataVersion": 12,
                "name_fr": "Béton (sans armature), converti", "name_de": "Beton (ohne Bewehrung), umgeschlüsselt",
                "name_eng": "Concrete (without reinforcement), converted", "name_it": "Calcestruzzo (senza armatura), convertito",
                "doTranslate": 1})
    return out


# ---------------------------------------------------------------------------------------------------------
# Standard transports (sample: lorry and rail for the heavy material groups)

def transports(materials):
    out = []
    for m in materials:
        if m["category"] in ("0", "1", "2", "3", "4", "15", "11", "6") and m["ref"] == REF["kg"]:
            out.append({"id_mat": m["uqid"], "name_fr": m["name_fr"], "id_vehicle": TRANSPORT_LORRY, "No": 1,
                        "Distance": 20 if m["category"] in ("0", "4", "15") else 50, "Loss": 1})
            if m["category"] in ("6", "11"):
                out.append({"id_mat": m["uqid"], "name_fr": m["name_fr"], "id_vehicle": TRANSPORT_RAIL, "No": 2,
                            "Distance": 200, "Loss": 0})
    return out


# ---------------------------------------------------------------------------------------------------------
# Dictionary of the LCA data

def dico():
    d = [
        ("LCACalcNorm_0", "Minergie-ECO", "Minergie-ECO", "Minergie-ECO", "Minergie-ECO"),
        ("LCACalcNorm_1", "Calcul libre (Suisse)", "Freie Berechnung (Schweiz)", "Free calculation (Switzerland)", "Calcolo libero (Svizzera)"),
        ("LCACalcNorm_2", "SIA 2040 Voie SIA vers l'efficacité énergétique", "SIA 2040 SIA-Effizienzpfad Energie", "SIA 2040 energy efficiency path", "SIA 2040 Percorso SIA verso l'efficienza energetica"),
        ("LCACalcNorm_3", "DGNB", "DGNB", "DGNB", "DGNB"),
        ("LCACalcNorm_4", "SNBS", "SNBS", "SNBS", "SNBS"),
        ("LCACalcNorm_5", "Luxembourg", "Luxemburg", "Luxembourg", "Lussemburgo"),
        ("LCACalcNorm_6", "SIA 390/1", "SIA 390/1", "SIA 390/1", "SIA 390/1"),
        ("byM2y", "m²a", "m²a", "m²a", "m²a"),
        ("byM2year", "m²an", "m²Jahr", "m²year", "m²anno"),
        ("byM2", "m²", "m²", "m²", "m²"),
        ("byY", "an", "a", "a", "a"),
        ("byYear", "a", "Jahr", "year", "anno"),
        ("None", "Aucun", "Keines", "None", "Nessuno"),
        ("ObsoleteMaterials", "Matériaux obsolètes (à ne plus utiliser)", "Veraltete Materialien (nicht mehr verwenden)", "Obsolete materials (do not use)", "Materiali obsoleti (da non usare)"),
        ("Excavation", "Excavation", "Aushub", "Excavation", "Scavo"),
        ("Backfill", "Remblai", "Hinterfüllung", "Backfill", "Riempimento"),
        ("ExcTransport", "Transport", "Transport", "Transport", "Trasporto"),
        ("LCACalcError", 'Erreur de calcul dans "#elem", section "#sec", matériau "#mat"',
         'Berechnungsfehler in "#elem", Abschnitt "#sec", Material "#mat"',
         'Calculation error in "#elem", section "#sec", material "#mat"',
         'Errore di calcolo in "#elem", sezione "#sec", materiale "#mat"'),
    ] + REPORT_TEXTS
    return [{"ident": k, "txt0": a, "txt1": b, "txt2": c, "txt3": e, "isRTF": False, "maj": "",
             "createInfo": "sample"} for k, a, b, c, e in d]


# Labels of the LCA results documents (French, German, English, Italian). The French texts are the
# program's French wording; the German, English and Italian ones, the names of building categories 7-12,
# the small-building labels, the technical categories "tec<n>" and the quick-estimate choices are the
# program's own wording in plain building-LCA terms. The names of building categories 1-6 are those of the
# zone-type table (predim/ouvrages.csv).
REPORT_TEXTS = [
    ("repElementTypeWall", "Mur", "Wand", "Wall", "Parete"),
    ("repElementTypeRoof", "Plafond", "Dach", "Roof", "Tetto"),
    ("repElementTypeFloor", "Plancher", "Boden", "Floor", "Pavimento"),
    ("repElementTypeWindow", "Fenêtre", "Fenster", "Window", "Finestra"),
    ("repElementTypeDoor", "Porte", "Tür", "Door", "Porta"),
    ("exterior", "Extérieur", "Aussen", "Exterior", "Esterno"),
    ("znh", "Zone non chauffée", "Unbeheizte Zone", "Unheated zone", "Zona non riscaldata"),
    ("ground", "Terre", "Erdreich", "Ground", "Terreno"),
    ("interior", "Intérieur", "Innen", "Interior", "Interno"),
    ("notBearing", "Structure non porteuse", "Nicht tragende Struktur", "Non-load-bearing structure",
     "Struttura non portante"),
    ("bearing", "Structure porteuse", "Tragende Struktur", "Load-bearing structure", "Struttura portante"),
    ("section", "section", "Abschnitt", "section", "sezione"),
    ("yes", "oui", "ja", "yes", "sì"),
    ("no", "non", "nein", "no", "no"),
    ("years", "ans", "Jahre", "years", "anni"),
    ("newBuilding", "Nouveau bâtiment", "Neubau", "New building", "Nuova costruzione"),
    ("renovation", "Rénovation", "Sanierung", "Renovation", "Ristrutturazione"),
    ("mixed", "Nouveau / Rénovation", "Neubau / Sanierung", "New building / renovation",
     "Nuova costruzione / ristrutturazione"),
    ("mixedNewRenov", "Rénovation / Nouveau", "Sanierung / Neubau", "Renovation / new building",
     "Ristrutturazione / nuova costruzione"),
    ("other", "Autre", "Andere", "Other", "Altro"),
    ("SRE", "SRE", "EBF", "ERA", "SRE"),
    ("SREtot", "SRE tot", "EBF tot", "ERA tot", "SRE tot"),
    ("LCAManufOrUserData", "valeur fabricant ou utilisateur", "Hersteller- oder Benutzerwert",
     "manufacturer or user value", "valore del produttore o dell'utente"),
    ("ManufOrUserLCAData", "Donnée fabricant ou utilisateur", "Hersteller- oder Benutzerdaten",
     "Manufacturer or user data", "Dato del produttore o dell'utente"),
    ("LCANoImpacts", "sans impacts", "ohne Umweltwirkungen", "no impacts", "senza impatti"),
    ("catAffectation_0", "Surface non chauffée", "Unbeheizte Fläche", "Unheated area", "Superficie non riscaldata"),
    ("catAffectation_1", "Habitat collectif", "Mehrfamilienhaus", "Multi-family house", "Abitazione plurifamiliare"),
    ("catAffectation_2", "Habitat individuel", "Einfamilienhaus", "Single-family house", "Casa unifamiliare"),
    ("catAffectation_3", "Administration", "Verwaltung", "Administration", "Amministrazione"),
    ("catAffectation_4", "Ecole", "Schule", "School", "Scuola"),
    ("catAffectation_5", "Commerce", "Verkauf", "Retail", "Commercio"),
    ("catAffectation_6", "Restauration", "Restaurant", "Restaurant", "Ristorazione"),
    ("catAffectation_7", "Lieux de rassemblement", "Versammlungslokale", "Assembly halls", "Locali di riunione"),
    ("catAffectation_8", "Hôpitaux", "Spitäler", "Hospitals", "Ospedali"),
    ("catAffectation_9", "Industrie", "Industrie", "Industry", "Industria"),
    ("catAffectation_10", "Dépôts", "Lager", "Storage", "Depositi"),
    ("catAffectation_11", "Installations sportives", "Sportbauten", "Sports buildings", "Impianti sportivi"),
    ("catAffectation_12", "Piscines couvertes", "Hallenbäder", "Indoor swimming pools", "Piscine coperte"),
    ("catAffectationSmall_1", "Petit habitat collectif", "Kleines Mehrfamilienhaus", "Small multi-family house",
     "Piccola abitazione plurifamiliare"),
    ("catAffectationSmall_2", "Petit habitat individuel", "Kleines Einfamilienhaus", "Small single-family house",
     "Piccola casa unifamiliare"),
    ("catAffectationSmall_4", "Petite école", "Kleine Schule", "Small school", "Piccola scuola"),
    ("catAffectationNormal_1", "Habitat collectif", "Mehrfamilienhaus", "Multi-family house",
     "Abitazione plurifamiliare"),
    ("catAffectationNormal_2", "Habitat individuel", "Einfamilienhaus", "Single-family house", "Casa unifamiliare"),
    ("catAffectationNormal_4", "Ecole", "Schule", "School", "Scuola"),
    ("heating", "Chauffage", "Heizung", "Heating", "Riscaldamento"),
    ("dhw", "ECS", "Warmwasser", "Domestic hot water", "Acqua calda sanitaria"),
    ("cooling", "Clim", "Kühlung", "Cooling", "Raffrescamento"),
    ("ventilation", "Ventilation", "Lüftung", "Ventilation", "Ventilazione"),
    ("lighting", "Eclairage", "Beleuchtung", "Lighting", "Illuminazione"),
    ("equipment", "Electr. divers", "Betriebseinrichtungen", "Appliances", "Apparecchiature"),
    ("ElemenvWalls", "Murs de l'enveloppe", "Aussenwände", "Envelope walls", "Pareti dell'involucro"),
    ("ElemenvRoofs", "Toitures", "Dächer", "Roofs", "Tetti"),
    ("ElemenvFloors", "Planchers de l'enveloppe", "Böden der Gebäudehülle", "Envelope floors",
     "Pavimenti dell'involucro"),
    ("ElemenvWinDoors", "Fenêtres et portes", "Fenster und Türen", "Windows and doors", "Finestre e porte"),
    ("ElemintWalls", "Murs intérieurs", "Innenwände", "Internal walls", "Pareti interne"),
    ("ElemintFloors", "Planchers intérieurs", "Innendecken", "Internal floors", "Solai interni"),
    ("ElemZNH", "Eléments des zones non chauffées", "Bauteile unbeheizter Zonen", "Elements of unheated zones",
     "Elementi delle zone non riscaldate"),
    ("equipEquipment", "Installations techniques", "Gebäudetechnik", "Building services", "Impianti tecnici"),
    ("Operation", "Exploitation", "Betrieb", "Operation", "Esercizio"),
    ("PrepWork", "Travaux préparatoires", "Vorbereitungsarbeiten", "Preparatory work", "Lavori preparatori"),
    ("tec0", "Production de chaleur", "Wärmeerzeugung", "Heat production", "Produzione di calore"),
    ("tec1", "Sondes géothermiques", "Erdwärmesonden", "Borehole heat exchangers", "Sonde geotermiche"),
    ("tec2", "Distribution de chaleur", "Wärmeverteilung", "Heat distribution", "Distribuzione del calore"),
    ("tec3", "Diffusion de chaleur", "Wärmeabgabe", "Heat emission", "Emissione del calore"),
    ("tec4", "Installations sanitaires", "Sanitäranlagen", "Sanitary installations", "Impianti sanitari"),
    ("tec5", "Installations électriques", "Elektroanlagen", "Electrical installations", "Impianti elettrici"),
    ("tec6", "Ventilation contrôlée", "Komfortlüftung", "Controlled ventilation", "Ventilazione controllata"),
    ("tec7", "Ventilation par extraction", "Abluftanlage", "Exhaust ventilation", "Ventilazione ad estrazione"),
    ("tec8", "Ventilation par pièce", "Einzelraumlüftung", "Single-room ventilation",
     "Ventilazione del singolo locale"),
    ("tec9", "Puits canadien", "Erdregister", "Earth-air heat exchanger", "Pozzo canadese"),
    ("tec10", "Solaire thermique", "Solarthermie", "Solar thermal", "Solare termico"),
    ("tec11", "Solaire PV", "Photovoltaik", "Photovoltaics", "Fotovoltaico"),
    ("intWallType0", "Construction légère", "Leichtbau", "Lightweight construction", "Costruzione leggera"),
    ("intWallType1", "Construction massive", "Massivbau", "Solid construction", "Costruzione massiccia"),
    ("intWallType2", "Cloisons vitrées", "Glasbau", "Glazed partitions", "Pareti vetrate"),
    ("intWallDegree0", "Faible", "Gering", "Low", "Basso"),
    ("intWallDegree1", "Moyen", "Mittel", "Average", "Medio"),
    ("intWallDegree2", "Elevé", "Hoch", "High", "Alto"),
    ("intNoiseProtect0", "Protection phonique moyenne", "Mittlerer Schallschutz", "Average sound insulation",
     "Isolamento acustico medio"),
    ("intNoiseProtect1", "Protection phonique élevée", "Erhöhter Schallschutz", "High sound insulation",
     "Isolamento acustico elevato"),
    ("intFloorType0", "Dalle en béton", "Betondecke", "Concrete slab", "Soletta in calcestruzzo"),
    ("intFloorType1", "Plancher en madriers empilés", "Brettstapeldecke", "Nail-laminated timber floor",
     "Solaio in tavole di legno accostate"),
    ("intFloorType2", "Plancher caisson en bois", "Holzhohlkastendecke", "Timber box floor",
     "Solaio a cassoni in legno"),
] + [("intFloorThickness%d" % i, "%d cm" % t, "%d cm" % t, "%d cm" % t, "%d cm" % t)
     for i, t in enumerate((14, 16, 18, 20, 22, 24, 26, 28, 30, 40))] + [
    ("renovationType0", "Légère", "Leicht", "Light", "Leggera"),
    ("renovationType1", "Moyenne", "Mittel", "Medium", "Media"),
    ("renovationType2", "Lourde", "Umfassend", "Extensive", "Pesante"),
]


# ---------------------------------------------------------------------------------------------------------
# ÖKOBAUDAT 2020-II generic data (real figures)

OKO_C1 = {"Mineralische Baustoffe": 1, "Dämmstoffe": 2, "Holz": 3, "Metalle": 4, "Beschichtungen": 5,
          "Kunststoffe": 6, "Komponenten von Fenstern und Vorhangfassaden": 7, "Gebäudetechnik": 8, "Sonstige": 9,
          "End of Life": 10}
OKO_C2_FIXED = {("Gebäudetechnik", "Heizung"): "8.1", ("Gebäudetechnik", "Sanitär"): "8.2",
                ("Gebäudetechnik", "Klimatisierung und Lüftung"): "8.3", ("Gebäudetechnik", "Elektro"): "8.4",
                ("Gebäudetechnik", "Beförderung"): "8.5", ("Gebäudetechnik", "Nutzung"): "8.6",
                ("Sonstige", "Baustellenprozesse"): "9.1",
                ("Sonstige", "Energieträger - Bereitstellung frei Verbraucher"): "9.2",
                ("Sonstige", "Güter - Transporte[t km]"): "9.3", ("Sonstige", "Personen - Transporte[Personen km]"): "9.4",
                ("Sonstige", "eLCA Intern"): "9.5"}
OKO_BASES = [("pert", "PERT_MJ"), ("penrt", "PENRT_MJ"), ("gwp", "GWP_kgCO2eq"), ("ap", "AP_kgSO2eq"),
             ("pocp", "POCP_kgEthenEq"), ("ep", "EP_kgPO4eq"), ("odp", "ODP_kgCFC11eq"), ("adpe", "ADPE_kgSbEq"),
             ("adpf", "ADPF_MJ")]
OKO_UNIT_REF = {"kg": "kg", "qm": "m2", "m3": "m3", "MJ": "mj", "pcs.": "stk", "m": "m", "kgkm": "kgkm", "a": "a"}
OKO_HEADER = (["id", "name", "ref", "uni", "density", "factor", "surfDensity"] +
              [b + s for b, _ in OKO_BASES for s in ("_manuf", "_elim", "_recycl")] + ["c1", "c2", "c3"] +
              [b + s for b in ("Ienv", "Iprim", "Ieco", "Ieco12") for s in ("_manuf", "_elim", "_recycl")])


def oko(refdir):
    rows = read_ref(refdir, "oekobaudat_2020_II_generic.csv")
    levels = {}
    c2seq, c3seq = {}, {}
    data = {}
    order = []
    for r in rows:
        parts = [p.strip().strip("'") for p in r["category_de"].split(" / ")]
        parts += [""] * (3 - len(parts))
        l1, l2, l3 = parts[:3]
        c1 = OKO_C1.get(l1, 9)
        key2 = (l1, l2)
        if key2 not in c2seq:
            c2seq[key2] = OKO_C2_FIXED.get(key2) or "%d.%d" % (c1, 1 + sum(1 for k in c2seq if k[0] == l1 and k not in OKO_C2_FIXED))
        c2 = c2seq[key2]
        key3 = (l1, l2, l3)
        if l3 and key3 not in c3seq:
            c3seq[key3] = "%s.%02d" % (c2, 1 + sum(1 for k in c3seq if k[:2] == key2))
        c3 = c3seq.get(key3, "")
        levels.setdefault(str(c1), (l1, {}))[1].setdefault(c2, (l2, {}))
        if c3:
            levels[str(c1)][1][c2][1][c3] = l3
        g = braced(r["uuid"])
        if g not in data:
            order.append(g)
            unit = r["ref_unit"]
            data[g] = {"id": g, "name": r["name_de"], "ref": REF[OKO_UNIT_REF.get(unit, "kg")], "uni": unit,
                       "density": num(r["density_kg_m3"]) or num(r["bulk_density_kg_m3"]),
                       "factor": num(r["factor_to_1kg"]), "surfDensity": num(r["area_mass_kg_m2"]),
                       "c1": str(c1), "c2": c2, "c3": c3, "_q": num(r["ref_quantity"]) or 1.0}
            for b, _ in OKO_BASES:
                for s in ("_manuf", "_elim", "_recycl"):
                    data[g][b + s] = 0.0
            for b in ("Ienv", "Iprim", "Ieco", "Ieco12"):
                for s in ("_manuf", "_elim", "_recycl"):
                    data[g][b + s] = 0.0
        d = data[g]
        mod = r["module"]
        suffix = {"A1-A3": "_manuf", "B6": "_manuf", "C3": "_elim", "C4": "_elim", "D": "_recycl"}.get(mod)
        if suffix is None:
            continue
        if mod == "B6" and any(d[b + "_manuf"] for b, _ in OKO_BASES):
            continue
        for b, col in OKO_BASES:
            d[b + suffix] += num(r[col]) / d["_q"]  # values per declared unit, stored per one reference unit
    out = [data[g] for g in order]
    return out, levels


GENERIC_OKO = [  # sample generic entries and their element-type variants
    ("40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", "Mineralwolle, generisch (Beispiel)", 30, 0.0, 2.1, 41.0),
    ("3B8A9C0B-7915-489A-833F-2CED0EBEA828", "EPS-Dämmung, generisch (Beispiel)", 20, 0.0, 3.4, 98.0),
    ("EE10B277-07B5-4C0A-8A48-E0412A9630FF", "EPS-Dämmung, Boden (Beispiel)", 30, 0.0, 3.7, 106.0),
    ("C5EDEC42-1921-46C6-A3AA-5CBD27685A74", "EPS-Dämmung, Fassade (Beispiel)", 18, 0.0, 3.2, 94.0),
    ("4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E", "Holzfaserdämmung, generisch (Beispiel)", 150, 0.0, 0.9, 25.0),
    ("D63926EA-8473-4EA7-B965-A7BAE6E5E022", "Holzfaserdämmung, Boden (Beispiel)", 200, 0.0, 1.0, 27.0),
    ("64564161-A587-47DE-B195-B6B13B3BFB07", "Holzfaserdämmung, Wand (Beispiel)", 140, 0.0, 0.85, 24.0),
]


def oko_new():
    out = []
    for g, name, dens, _s, gwp, penrt in GENERIC_OKO:
        d = {"id": braced(g), "name": name, "ref": REF["kg"], "uni": "kg", "density": float(dens), "factor": 1.0,
             "surfDensity": 0.0, "c1": "2", "c2": "2.12", "c3": ""}
        for b, _ in OKO_BASES:
            for s in ("_manuf", "_elim", "_recycl"):
                d[b + s] = 0.0
        d.update({"gwp_manuf": gwp, "gwp_elim": gwp * 0.05, "gwp_recycl": -gwp * 0.02, "penrt_manuf": penrt,
                  "penrt_elim": penrt * 0.02, "pert_manuf": penrt * 0.1, "ap_manuf": gwp * 0.004,
                  "ep_manuf": gwp * 0.0005, "pocp_manuf": gwp * 0.0003, "odp_manuf": gwp * 1e-9, "adpf_manuf": penrt * 0.9,
                  "adpe_manuf": gwp * 1e-6})
        out.append(d)
    return out


def oko_categ_xml(levels):
    from xml.sax.saxutils import quoteattr
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<okobaudat>", "  <!-- classification of the ÖKOBAUDAT 2020-II generic data sets; codes numbered for this program -->", "  <categories>"]
    for c1 in sorted(levels, key=int):
        name1, subs = levels[c1]
        lines.append("    <c1 id=%s name=%s>" % (quoteattr(c1), quoteattr(name1)))
        for c2 in sorted(subs, key=lambda s: [int(x) for x in s.split(".")]):
            name2, subs3 = subs[c2]
            lines.append("      <c2 id=%s name=%s>" % (quoteattr(c2), quoteattr(name2)))
            for c3 in sorted(subs3):
                lines.append("        <c3 id=%s name=%s/>" % (quoteattr(c3), quoteattr(subs3[c3])))
            lines.append("      </c2>")
        lines.append("    </c1>")
    lines += ["  </categories>", "</okobaudat>", ""]
    path = os.path.join(HERE, "oko", "okoCateg.xml")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


# ---------------------------------------------------------------------------------------------------------
# Luxembourg set (sample data, per declared unit; the generic entries and their variants included)

LUX_HEADER = ["id", "name", "c1", "c2", "c3", "penrt", "ep", "odp", "pocp", "gwp", "ap", "density", "surfaceDensity",
              "unitval", "unitref", "Ienv", "Iprim", "Ieco", "Ieco12", "okoid"]
LUX = [  # guid, name, c1, c2, unitref, unitval, density, surfaceDensity, penrt MJ, gwp, Ieco12
    ("FE4D0F26-A1EC-46E8-8095-869111B1F09F", "Laine minérale, générique", "2", "2.7", "m3", 1, 30, 0, 1250, 45, 0),
    ("93EF56B9-A1FD-498B-83B1-1917BFC6A28E", "Laine minérale, cloisons", "2", "2.7", "m3", 1, 25, 0, 1050, 38, 0),
    ("37952004-C9C5-41F2-8000-6396B7228FF5", "Laine minérale, façade", "2", "2.7", "m3", 1, 60, 0, 2400, 86, 0),
    ("8D8C6F19-D99F-4D53-8920-B3236A0D0A18", "Laine minérale, toit plat", "2", "2.7", "m3", 1, 150, 0, 5900, 210, 0),
    ("825C897D-5402-44F8-AAAF-CE6DA4352CD4", "Laine minérale, toit incliné", "2", "2.7", "m3", 1, 30, 0, 1250, 45, 0),
    ("60067582-49A7-4741-B144-6609FCBD2552", "Laine minérale, sol", "2", "2.7", "m3", 1, 120, 0, 4700, 170, 0),
    ("42548CEE-85BD-4425-A9DE-F48562E224E0", "Polystyrène expansé, générique", "2", "2.4", "kg", 1, 20, 0, 98, 3.4, 0),
    ("766574DD-5D75-4DB0-ABBF-3E2D6112CDCC", "Polystyrène expansé, sol", "2", "2.4", "kg", 1, 30, 0, 106, 3.7, 0),
    ("BF5D59B5-1A4B-48F2-A978-CB648ACD45DB", "Polystyrène expansé, façade", "2", "2.4", "kg", 1, 18, 0, 94, 3.2, 0),
    ("E702F562-C32C-4C91-97B0-75F956C631F4", "Fibre de bois, générique", "2", "2.9", "kg", 1, 150, 0, 25, 0.9, 0),
    ("04DABF6E-1733-4F64-A7D9-2529AACBE3CD", "Fibre de bois, sol", "2", "2.9", "kg", 1, 200, 0, 27, 1.0, 0),
    ("9187840A-3C3E-48A7-AD29-C30249CFCFD4", "Fibre de bois, paroi", "2", "2.9", "kg", 1, 140, 0, 24, 0.85, 0),
    (None, "Béton C25/30", "1", "1.3", "m3", 1, 2400, 0, 1600, 250, 0),
    (None, "Brique de terre cuite", "1", "1.5", "kg", 1, 1800, 0, 2.9, 0.2, 0),
    (None, "Bloc de béton", "1", "1.5", "kg", 1, 2000, 0, 1.2, 0.14, 0),
    (None, "Bloc de pierre ponce", "1", "1.5", "kg", 1, 900, 0, 2.0, 0.18, 0),
    (None, "Enduit à la chaux", "1", "1.2", "kg", 1, 1600, 0, 1.8, 0.22, 0),
    (None, "Plaque de plâtre", "1", "1.2", "qm", 1, 850, 10.5, 45, 2.7, 0),
    (None, "Bois massif, résineux", "3", "3.3", "m3", 1, 500, 0, 800, -600, 0),
    (None, "Panneau OSB", "3", "3.2", "m3", 1, 620, 0, 4900, -400, 0),
    (None, "Acier d'armature", "4", "4.6", "kg", 1, 7850, 0, 11, 0.68, 0),
    (None, "Tôle d'aluminium", "4", "4.1", "kg", 1, 2700, 0, 140, 8.6, 0),
    (None, "Membrane bitumineuse", "6", "6.2", "m2", 1, 0, 5.2, 140, 4.6, 0),
    (None, "Cellulose insufflée", "2", "2.13", "kg", 1, 50, 0, 6, -1.2, 0.2),
    (None, "Triple vitrage", "7", "7.3", "m2", 1, 0, 30, 700, 50, 0),
]


def lux_rows():
    out = []
    for g, name, c1, c2, uref, uval, dens, sdens, penrt, gwp, ieco12 in LUX:
        out.append({"id": braced(g) if g else sample_guid("lux:" + name), "name": name + " (exemple)", "c1": c1, "c2": c2,
                    "c3": "", "penrt": float(penrt), "ep": abs(gwp) * 0.0006, "odp": abs(gwp) * 2e-9,
                    "pocp": abs(gwp) * 0.0004, "gwp": float(gwp), "ap": abs(gwp) * 0.004, "density": float(dens),
                    "surfaceDensity": float(sdens), "unitval": float(uval), "unitref": uref, "Ienv": 0.0, "Iprim": 0.0,
                    "Ieco": 0.0, "Ieco12": float(ieco12), "okoid": ""})
    return out


# ---------------------------------------------------------------------------------------------------------
# Quick-estimate (pre-dimensioning) tables, sample data

def predim():
    meteo = [{"id": i + 1, "station": s, "oea": o, "ponderation": p, "suppl_clim": c}
             for i, (s, o, p, c) in enumerate([("Basel", 1.0, 1.0, 0.0), ("Bern", 1.05, 1.0, 2.0),
                                                 ("Davos", 1.35, 1.1, 12.0), ("Genève", 0.98, 1.0, 0.0),
                                                 ("Lugano", 0.85, 0.95, -3.0), ("Luzern", 1.02, 1.0, 1.0),
                                                 ("Sion", 0.97, 1.0, 0.0), ("Zürich", 1.03, 1.0, 1.0)])]
    locals_ = [("L01", "Logement", "Wohnen", "Dwelling", "Abitazione", 0, 3, 4, 5, 2),
               ("L02", "Bureau", "Büro", "Office", "Ufficio", 5, 10, 14, 18, 6),
               ("L03", "Salle de classe", "Schulzimmer", "Classroom", "Aula", 0, 8, 11, 14, 7),
               ("L04", "Circulation", "Verkehrsfläche", "Circulation", "Circolazione", 0, 2, 3, 4, 1),
               ("L05", "Locaux annexes", "Nebenräume", "Ancillary rooms", "Locali accessori", 0, 1, 2, 3, 1),
               ("L06", "Vente", "Verkauf", "Retail", "Vendita", 12, 25, 32, 40, 9),
               ("L07", "Restaurant", "Restaurant", "Restaurant", "Ristorante", 10, 12, 15, 18, 14)]
    local = [{"id": i, "name_fr": fr, "name_de": de, "name_eng": en, "name_it": it, "cooling": c, "lighting_0": l0,
              "lighting_1": l1, "lighting_2": l2, "ventilation": v} for i, fr, de, en, it, c, l0, l1, l2, v in locals_]
    equip = [{"id": i, "name": n, "equip": e} for i, n, e in
             [("E01", "Appareils ménagers", 12.0), ("E02", "Bureautique", 18.0), ("E03", "Ecole", 6.0),
              ("E04", "Commerce", 22.0), ("E05", "Restauration", 40.0)]]
    works = [(0, "Aucun", "Keine", "None", "Nessuno", 0, 0, 0),
             (1, "Habitat collectif", "Mehrfamilienhaus", "Multi-family house", "Abitazione plurifamiliare", 1, 0, 1),
             (2, "Habitat individuel", "Einfamilienhaus", "Single-family house", "Casa unifamiliare", 1, 0, 1),
             (3, "Administration", "Verwaltung", "Administration", "Amministrazione", 2, 1, 1),
             (4, "Ecole", "Schule", "School", "Scuola", 3, 0, 1),
             (5, "Commerce", "Verkauf", "Retail", "Commercio", 4, 1, 1),
             (6, "Restauration", "Restaurant", "Restaurant", "Ristorazione", 5, 1, 1)]
    ouv = []
    for i, fr, de, en, it, typ, nomp, heated in works:
        r = {"id": i, "name_fr": fr, "name_eng": en, "name_de": de, "name_it": it, "desc_fr": SAMPLE_FR,
             "desc_eng": SAMPLE_EN, "desc_it": SAMPLE_IT, "desc_de": SAMPLE_DE, "Qhli0": 90.0 - 5 * i, "Qhli": 38.0 - 2 * i,
             "Qww": [0, 75, 50, 25, 25, 25, 200][i], "pond_minergie": 1.0, "pond_minergiep": 0.9,
             "surface": 0.0, "heating": 1.0, "dhw": 1.0, "cooling": 0.0 if i < 3 else 1.0, "ventilation": 1.0,
             "lighting_0": 1.0, "lighting_1": 1.0, "lighting_2": 1.0, "equipment": 1.0, "no_minergiep": bool(nomp),
             "equip_unity": 0 if i < 3 else 1, "r_heating": "", "r_dhw": "", "r_cooling": "", "r_lighting_0": "",
             "r_lighting_1": "", "r_lighting_2": "", "r_ventilation": "", "r_equipment": "", "adm_nb20": 0,
             "adm_nb15": 0, "adm_nb10": 0, "adm_typeApp": 0, "log_nbrooms": 3, "typ": typ, "heated": heated}
        for k in range(1, 13):
            r["frigo%d" % k] = 0.0
        ouv.append(r)
    links = []
    n = 0
    for wid, rooms in [(1, ["L01", "L04", "L05"]), (2, ["L01", "L05"]), (3, ["L02", "L04", "L05"]),
                       (4, ["L03", "L04", "L05"]), (5, ["L06", "L04", "L05"]), (6, ["L07", "L04", "L05"])]:
        for lid in rooms:
            n += 1
            links.append({"id": n, "id_ouvrage": wid, "id_local": lid, "notheated": lid == "L05", "name_fr": "",
                          "name_eng": "", "name_it": "", "name_de": "", "area": 0.0,
                          "ouvrage_surface": {"L04": 0.15, "L05": 0.1}.get(lid, 0.75), "cooling": 0.0,
                          "lighting_0": 0.0, "lighting_1": 0.0, "lighting_2": 0.0, "ventilation": 0.0})
    return meteo, local, equip, ouv, links


OUV_HEADER = (["id", "name_fr", "name_eng", "name_de", "name_it", "desc_fr", "desc_eng", "desc_it", "desc_de", "Qhli0",
               "Qhli", "Qww", "pond_minergie", "pond_minergiep", "surface", "heating", "dhw", "cooling", "ventilation",
               "lighting_0", "lighting_1", "lighting_2", "equipment", "no_minergiep", "equip_unity", "r_heating",
               "r_dhw", "r_cooling", "r_lighting_0", "r_lighting_1", "r_lighting_2", "r_ventilation", "r_equipment",
               "adm_nb20", "adm_nb15", "adm_nb10", "adm_typeApp", "log_nbrooms", "typ"] +
              ["frigo%d" % k for k in range(1, 13)] + ["heated"])
LINK_HEADER = ["id", "id_ouvrage", "id_local", "notheated", "name_fr", "name_eng", "name_it", "name_de", "area",
               "ouvrage_surface", "cooling", "lighting_0", "lighting_1", "lighting_2", "ventilation"]


# ---------------------------------------------------------------------------------------------------------
# ECCC-Bat element codes with their lifespans (sample data)

ECCC = [  # code, L0, L1, fr, de, type, lifespan
    ("C", "C", "", "Gros oeuvre bâtiment", "Rohbau Gebäude", "", 0),
    ("C01", "C", "C01", "Radier, fondation", "Bodenplatte, Fundament", "", 0),
    ("C01.01", "C", "C01", "Radier", "Bodenplatte", "mat", 60),
    ("C01.03", "C", "C01", "Fondation", "Fundament", "mat", 60),
    ("C02", "C", "C02", "Construction de murs", "Wandkonstruktion", "", 0),
    ("C02.01", "C", "C02", "Mur extérieur", "Aussenwand", "mat", 60),
    ("C02.02", "C", "C02", "Mur intérieur", "Innenwand", "mat", 60),
    ("C04", "C", "C04", "Construction de dalles et toitures", "Decken- und Dachkonstruktion", "", 0),
    ("C04.01", "C", "C04", "Dalle", "Geschossdecke", "mat", 60),
    ("C04.04", "C", "C04", "Toiture plate", "Flachdach", "mat", 60),
    ("C04.05", "C", "C04", "Toiture inclinée", "Steildach", "mat", 60),
    ("E", "E", "", "Enveloppe du bâtiment", "Äussere Wandbekleidung Gebäude", "", 0),
    ("E01", "E", "E01", "Revêtement de mur contre terre", "Aussenwandbekleidung unter Terrain", "", 0),
    ("E01.01", "E", "E01", "Etanchéité contre terre", "Abdichtung unter Terrain", "mat", 40),
    ("E01.02", "E", "E01", "Isolation contre terre", "Dämmung unter Terrain", "mat", 40),
    ("E01.03", "E", "E01", "Autres couches contre terre", "Übrige Schichten unter Terrain", "mat", 40),
    ("E02", "E", "E02", "Revêtement de mur extérieur", "Aussenwandbekleidung über Terrain", "", 0),
    ("E02.01", "E", "E02", "Crépi sur mur extérieur", "Verputzte Aussenwärmedämmung", "mat", 30),
    ("E02.02", "E", "E02", "Isolation crépie", "Aussenwärmedämmung verputzt", "mat", 40),
    ("E02.03", "E", "E02", "Façade ventilée", "Hinterlüftete Fassade", "mat", 40),
    ("E02.05", "E", "E02", "Revêtement de sol extérieur", "Bodenbekleidung aussen", "mat", 30),
    ("E03", "E", "E03", "Portes et fenêtres", "Fenster, Aussentüren", "", 0),
    ("E03.02", "E", "E03", "Portes extérieures", "Aussentüren", "mat", 30),
    ("F", "F", "", "Toiture", "Bedachung", "", 0),
    ("F01", "F", "F01", "Couverture", "Dachhaut", "", 0),
    ("F01.01", "F", "F01", "Toiture contre terre", "Dach unter Terrain", "mat", 40),
    ("F01.02", "F", "F01", "Toiture plate", "Flachdach", "mat", 30),
    ("F01.03", "F", "F01", "Toiture inclinée", "Steildach", "mat", 40),
    ("F02", "F", "F02", "Ouvertures en toiture", "Dachöffnungen", "", 0),
    ("F02.01", "F", "F02", "Ouverture en toiture plate", "Dachöffnung Flachdach", "mat", 30),
    ("F02.02", "F", "F02", "Ouverture en toiture inclinée", "Dachöffnung Steildach", "mat", 30),
    ("G", "G", "", "Aménagements intérieurs", "Ausbau Gebäude", "", 0),
    ("G01", "G", "G01", "Cloisons, portes intérieures", "Trennwand, Innentür", "", 0),
    ("G01.01", "G", "G01", "Cloison", "Trennwand", "mat", 30),
    ("G01.05", "G", "G01", "Porte intérieure", "Innentür", "mat", 30),
    ("G02", "G", "G02", "Revêtement de sol", "Bodenbelag", "", 0),
    ("G02.01", "G", "G02", "Chape", "Unterlagsboden", "mat", 40),
    ("G02.02", "G", "G02", "Revêtement de sol", "Bodenbelag", "mat", 30),
    ("G03", "G", "G03", "Revêtement de paroi", "Wandbekleidung", "", 0),
    ("G03.01", "G", "G03", "Revêtement de paroi, couche", "Wandbekleidung, Schicht", "mat", 30),
    ("G03.02", "G", "G03", "Revêtement de paroi, finition", "Wandbekleidung, Oberfläche", "mat", 20),
    ("G04", "G", "G04", "Revêtement de plafond", "Deckenbekleidung", "", 0),
    ("G04.01", "G", "G04", "Revêtement de plafond, couche", "Deckenbekleidung, Schicht", "mat", 30),
    ("G04.02", "G", "G04", "Revêtement de plafond, finition", "Deckenbekleidung, Oberfläche", "mat", 20),
]
# English and Italian names of the ECCC-Bat codes (sample data).
ECCC_EN_IT = {
    "C": ("Building shell", "Struttura grezza edificio"),
    "C01": ("Base slab, foundation", "Platea, fondazione"),
    "C01.01": ("Base slab", "Platea"),
    "C01.03": ("Foundation", "Fondazione"),
    "C02": ("Wall construction", "Costruzione delle pareti"),
    "C02.01": ("External wall", "Parete esterna"),
    "C02.02": ("Internal wall", "Parete interna"),
    "C04": ("Floor and roof construction", "Costruzione di solette e tetti"),
    "C04.01": ("Floor slab", "Soletta"),
    "C04.04": ("Flat roof", "Tetto piano"),
    "C04.05": ("Pitched roof", "Tetto a falde"),
    "E": ("Building envelope", "Involucro dell'edificio"),
    "E01": ("External wall cladding below ground", "Rivestimento di parete contro terra"),
    "E01.01": ("Waterproofing below ground", "Impermeabilizzazione contro terra"),
    "E01.02": ("Insulation below ground", "Isolamento contro terra"),
    "E01.03": ("Other layers below ground", "Altri strati contro terra"),
    "E02": ("External wall cladding above ground", "Rivestimento di parete esterna"),
    "E02.01": ("Render on external wall", "Intonaco su parete esterna"),
    "E02.02": ("Rendered insulation", "Isolamento intonacato"),
    "E02.03": ("Ventilated facade", "Facciata ventilata"),
    "E02.05": ("External floor covering", "Pavimentazione esterna"),
    "E03": ("Windows and external doors", "Finestre e porte esterne"),
    "E03.02": ("External doors", "Porte esterne"),
    "F": ("Roofing", "Copertura"),
    "F01": ("Roof covering", "Manto di copertura"),
    "F01.01": ("Roof below ground", "Tetto contro terra"),
    "F01.02": ("Flat roof", "Tetto piano"),
    "F01.03": ("Pitched roof", "Tetto a falde"),
    "F02": ("Roof openings", "Aperture nel tetto"),
    "F02.01": ("Opening in a flat roof", "Apertura nel tetto piano"),
    "F02.02": ("Opening in a pitched roof", "Apertura nel tetto a falde"),
    "G": ("Interior fit-out", "Finiture interne"),
    "G01": ("Partitions, internal doors", "Tramezzi, porte interne"),
    "G01.01": ("Partition", "Tramezzo"),
    "G01.05": ("Internal door", "Porta interna"),
    "G02": ("Floor covering", "Pavimentazione"),
    "G02.01": ("Screed", "Massetto"),
    "G02.02": ("Floor covering", "Pavimentazione"),
    "G03": ("Wall lining", "Rivestimento di parete"),
    "G03.01": ("Wall lining, layer", "Rivestimento di parete, strato"),
    "G03.02": ("Wall lining, finish", "Rivestimento di parete, finitura"),
    "G04": ("Ceiling lining", "Rivestimento del soffitto"),
    "G04.01": ("Ceiling lining, layer", "Rivestimento del soffitto, strato"),
    "G04.02": ("Ceiling lining, finish", "Rivestimento del soffitto, finitura"),
}
ECCC_HEADER = ["code", "L0", "L1", "name_fr", "name_de", "name_en", "name_it", "code_0", "code_1", "code_2", "type",
               "lifespan2020", "mass", "volume", "area", "imp1", "imp2", "imp3", "imp4", "OCEN"]


def eccc():
    out = []
    for code, l0, l1, fr, de, typ, ls in ECCC:
        level = code.count(".") + (1 if len(code) > 1 else 0)
        out.append({"code": code, "L0": l0, "L1": l1, "name_fr": fr, "name_de": de, "name_en": ECCC_EN_IT[code][0],
                    "name_it": ECCC_EN_IT[code][1],
                    "code_0": code if level == 0 else "", "code_1": code if level == 1 else "",
                    "code_2": code if level == 2 else "", "type": typ, "lifespan2020": ls, "mass": 0.0, "volume": 0.0,
                    "area": 0.0, "imp1": 0.0, "imp2": 0.0, "imp3": 0.0, "imp4": 0.0, "OCEN": ""})
    ocen = [{"code": c, "name_fr": n, "code_0": c[:1], "code_1": c if "." in c else "", "mass": 0.0, "volume": 0.0,
             "area": 0.0, "imp1": 0.0, "imp2": 0.0, "imp3": 0.0, "imp4": 0.0}
            for c, n in [("1", "Gros oeuvre"), ("1.1", "Fondations"), ("1.2", "Murs"), ("2", "Second oeuvre"),
                         ("2.1", "Revêtements")]]
    return out, ocen


# ---------------------------------------------------------------------------------------------------------
# Generic concrete recipes of the concrete calculator (sample data)

CONCRETE_HEADER = (["id", "readonly", "name_fr", "name_de", "name_it", "name_en", "use", "npk", "gravelRound",
                    "gravelCrushed", "sand", "cement", "water", "reduce", "otheradd", "recC", "recM", "cementType",
                    "flyash"] +
                   ["lorry_sand", "lorry_cement", "lorry_gravelRound", "lorry_gravelCrushed", "lorry_RecC",
                    "lorry_RecM", "lorry_reduce", "lorry_OtherAdd", "lorry_flyAsh"] +
                   ["train_sand", "train_cement", "train_gravelRound", "train_gravelCrushed", "train_RecC",
                    "train_RecM", "train_Reduce", "train_OtherAdd", "train_FlyAsh"] +
                   ["steelunit", "steelKgM3", "steelPercentVol", "steelType"])


def concrete():
    out = []
    for rid, fr, de, use, npk, gr, gc, sand, cem, water, recc, ctype, steel in [
            ("GEN01", "Béton de bâtiment C25/30", "Hochbaubeton C25/30", "building", "NPK C", 1050, 0, 780, 300, 165, 0, "CEM II/A", 100),
            ("GEN02", "Béton RC-C 25 %", "RC-Beton RC-C 25 %", "building", "NPK C", 780, 0, 760, 300, 170, 280, "CEM II/B", 100),
            ("GEN03", "Béton de génie civil C30/37", "Tiefbaubeton C30/37", "civil", "NPK B", 1000, 100, 760, 330, 160, 0, "CEM I", 120),
            ("GEN04", "Béton de pieux", "Pfahlbeton", "piles", "NPK A", 1000, 0, 800, 350, 175, 0, "CEM III/A", 80)]:
        r = {h: 0.0 for h in CONCRETE_HEADER}
        r.update({"id": rid, "readonly": "1", "name_fr": fr + " (exemple)", "name_de": de + " (Beispiel)",
                  "name_it": fr + " (esempio)", "name_en": de + " (sample)", "use": use, "npk": npk,
                  "gravelRound": float(gr), "gravelCrushed": float(gc), "sand": float(sand), "cement": float(cem),
                  "water": float(water), "reduce": 2.5, "otheradd": 0.5, "recC": float(recc), "recM": 0.0,
                  "cementType": ctype, "flyash": 0.0, "lorry_sand": 20.0, "lorry_cement": 50.0,
                  "lorry_gravelRound": 20.0, "lorry_gravelCrushed": 25.0, "lorry_RecC": 15.0, "lorry_reduce": 100.0,
                  "lorry_OtherAdd": 100.0, "train_cement": 80.0, "steelunit": 0, "steelKgM3": float(steel),
                  "steelPercentVol": round(steel / 7850 * 100, 3), "steelType": 0})
        out.append(r)
    return out


# ---------------------------------------------------------------------------------------------------------

def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    refdir = sys.argv[1]

    write("common/indicators.csv", list(indicators()[0].keys()), indicators())
    write("common/meDico.csv", ["ident", "txt0", "txt1", "txt2", "txt3", "isRTF", "maj", "createInfo"], dico())

    mats = kbob_materials(refdir)
    mat_header = COMMON + ["KBOB_ID"] + impact_cols(["_tot", "_manuf", "_elim"])
    write("kbob2022/meData.csv", mat_header, mats)
    write("kbob2022/uData.csv", mat_header, kbob_udata())
    write("common/kbob_convert.csv", ["newId", "oldId", "fromDataVersion", "toDataVersion", "name_fr", "name_de",
                                      "name_eng", "name_it", "doTranslate"], conversions(mats))
    write("common/transports.csv", ["id_mat", "name_fr", "id_vehicle", "No", "Distance", "Loss"], transports(mats))

    energy = kbob_energy(refdir)
    write("kbob2022/energy.csv", COMMON + ["short_fr", "short_eng", "short_de", "short_it"] + KBOB_BASES, energy)
    equip_header = [c for c in COMMON if c != "category"]
    equip_header.insert(equip_header.index("type"), "category")
    write("kbob2022/equipment.csv", equip_header + impact_cols(["_tot", "_manuf", "_elim"]), kbob_equipment())
    write("kbob2022/vehicle.csv", COMMON + impact_cols(["_tot", "_exploit", "_vehicle", "_infra"]), kbob_vehicles())
    write("kbob2022/components.csv", COMMON + impact_cols(["_tot", "_manuf", "_elim"]), kbob_components())
    categs = (categ_rows([c[:4] for c in MAT_CATEGS], "materials") + categ_rows(ENERGY_CATEGS, "energy") +
              categ_rows(EQUIP_CATEGS, "equipment") + categ_rows(VEHICLE_CATEGS, "transport") +
              categ_rows(COMP_CATEGS, "components"))
    categ_header = ["id", "order", "type", "name_fr", "name_eng", "name_it", "name_de", "abr_de", "abr_it", "abr_eng",
                    "abr_fr", "level", "parentId", "kbob_id"]
    write("kbob2022/meCategs.csv", categ_header, categs)
    write("kbob2022/UVEK.csv", ["guid", "cementID", "name", "kind", "CEDnre", "CEDtot", "CEDre", "GWP", "UBP", "unit"],
          uvek_rows())

    # the older editions: sample figures derived from the 2022 rows
    write("kbob2016/meData.csv", mat_header, old_version(mats, 1.12, 1.08, 1.15))
    write("kbob2016/uData.csv", mat_header, old_version(kbob_udata(), 1.12, 1.08, 1.15))
    write("kbob2016/equipment.csv", equip_header + impact_cols(["_tot", "_manuf", "_elim"]),
          old_version(kbob_equipment(), 1.1, 1.06, 1.12))
    write("kbob2016/components.csv", COMMON + impact_cols(["_tot", "_manuf", "_elim"]),
          old_version(kbob_components(), 1.1, 1.06, 1.12))

    oko_rows, levels = oko(refdir)
    write("oko/okobaudat2016.csv", OKO_HEADER, oko_rows)
    write("oko/okobaunew2016.csv", OKO_HEADER, oko_new())
    oko_categ_xml(levels)
    write("lux/lux2016.csv", LUX_HEADER, lux_rows())

    meteo, local, equipq, ouv, links = predim()
    write("predim/meteo.csv", ["id", "station", "oea", "ponderation", "suppl_clim"], meteo)
    write("predim/local.csv", ["id", "name_fr", "name_eng", "name_it", "name_de", "cooling", "lighting_0",
                               "lighting_1", "lighting_2", "ventilation"], local)
    write("predim/equip.csv", ["id", "name", "equip"], equipq)
    write("predim/ouvrages.csv", OUV_HEADER, ouv)
    write("predim/link.csv", LINK_HEADER, links)

    ecc, ocen = eccc()
    write("eccc/ecccbat2020.csv", ECCC_HEADER, ecc)
    write("eccc/ocen2025.csv", ["code", "name_fr", "code_0", "code_1", "mass", "volume", "area", "imp1", "imp2", "imp3",
                                "imp4"], ocen)
    write("concrete/concreteDefault.csv", CONCRETE_HEADER, concrete())


if __name__ == "__main__":
    main()
