# Reads an .xlsx with nothing but zipfile and the XML parser and prints its
# first sheet as JSON: {"A1": {"t": type, "v": text, "font": {...} or null}}.
import json, sys, zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
book = zipfile.ZipFile(sys.argv[1])
names = book.namelist()
shared = []
if "xl/sharedStrings.xml" in names:
    for si in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("m:si", NS):
        shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
styles = ET.fromstring(book.read("xl/styles.xml"))
fonts = styles.find("m:fonts", NS).findall("m:font", NS)
xfs = styles.find("m:cellXfs", NS).findall("m:xf", NS)

def font(style):
    f = fonts[int(xfs[style].get("fontId", "0"))]
    color = f.find("m:color", NS)
    size = f.find("m:sz", NS)
    return {"bold": f.find("m:b", NS) is not None,
            "color": color.get("rgb") if color is not None else None,
            "size": size.get("val") if size is not None else None}

out = {}
sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
for c in sheet.iter("{%s}c" % NS["m"]):
    t = c.get("t", "n")
    v = c.find("m:v", NS)
    if t == "s":
        text = shared[int(v.text)]
    elif t == "inlineStr":
        text = "".join(x.text or "" for x in c.find("m:is", NS).iter("{%s}t" % NS["m"]))
    else:
        text = v.text if v is not None else None
    style = int(c.get("s", "0"))
    out[c.get("r")] = {"t": t, "v": text, "font": font(style) if style else None}
print(json.dumps(out))
