#!/usr/bin/python3
"""Writes the blocks of the scheme drawing's connection layer as DXF drawings (python3-ezdxf).

Connection points are invisible attribute definitions that are not constant (so that every reference
carries them as attributes); their tags name the pipe type ("XW" any water, "P…" a through connection).
R2010, because the drawing database keeps attribute definitions only from the newer DXF forms.

Per net folder "Symbol Toolbars/<net>/Symbols/":
  Fittings/FIT_TF   the tee of a branch: run along X (P1 at +X, P3 at -X), branch socket P2 on +Y, unit size
  Fittings/Dose     the connection box, 26.25 wide, points XW1 (left), XW2 (right), XW3 (below), "TYP" above
  VV_R01, VV_L01    the valve manifold of a connection set, one outlet (R: pipes leave to -X, L: to +X), inlet P1
  Fittings/VV_R02 … VV_R12, VV_L02 … VV_L12   its variants; outlets keep their places
  H_426 / G_NWW     the reducer (drinking water and heating / gas), P1 at -X, P2 at +X, unit size
  S_76, S_77        draw-off points (Sanitaer): "KW1" and "WW1" at their foot, the drain "SW1" under the basin
  S_RBL             the air-admittance valve on top of a waste-water ventilation (Sanitaer)
  S_98              the start of the waste-water collector (Sanitaer)
  S_WWZ, S_4102     water meters on their pipe (Sanitaer): S_WWZ along X (drawn turned), S_4102 upright
  S_CONTROLVALVE_THST/_STAT, S_460, S_VALVE_FREEFLOW_UP, S_28   valves set into a pipe along X (Sanitaer)
  S_87              the decentral water heater, "KW1"/"WW1" at its foot (Sanitaer)
  S_VALVE           the riser's shut-off valve, as the valves above (Sanitaer)
  H_701, H_STRV, H_MISCHER_A/_B, H_PUMPE, H_731, H_SF, H_DIFFREG_A/_B, H_WMZ   the heating fittings set
                    into a pipe along X, as the valves above (Heizung)
  X_HAN_L/R, EN806_X_HAN_L/R   the house connection (Sanitaer): wall and incoming pipe (nested "X_HAN_WAND_L/R"),
                    the nested meter ("S_4511", "EN806_HWZ_L", "EN806_HWZ", point "P1" at its centre), the cold
                    stub on "TWK" from the meter's centre ending at the origin
                    towards the riser (L: pipes from -X, R: mirrored)
  X_TE[Z]KomponenteN_V1/V2 and their EN806_ forms   the water heater (Sanitaer): nested tank (V1 with
                    the heating coil, V2 with the burner; "P1" cold, "P2" hot, "P3" circulation at the
                    stubs' feet), upright stubs on "TWK", "TWW" (and "TWZ" for the TEZ forms) ending at the
                    top, the TEZ forms' circulation stub through the nested pump "S_ZPUMPE" and check valve "S_RV";
                    inserted at its foot
  pex_starr         the pipe stub of a connection set (drinking water and heating), down from the origin, P1 and
                    P2 at its ends
  X_KESSEL_GAS, X_WP_V, X_UWH_V   heat generators (Heizung) standing on the origin: the nested body
                    ("H_KESSEL", "H_WP", "H_UWH", points "VL" and "RL" on its top), upright supply stub on
                    "VL" and return stub on "RL" from the body's top; X_KESSEL_GAS has the pump "H_PUMPE" set
                    into its supply stub
  X_TE_SIB_V        the hot-water tank (Heizung), points "VL" and "RL" on its top
  H_1105            the convector (Heizung): points "P1" (return) and "P2" (supply) at its foot
  H_11              the supply-return piece (Heizung): "P1" at the origin, "P2" one unit down
  G_HAE, G_AH, G_AH_TAE, G_GS, G_DRG, G_VB   gas fittings set into a pipe along X, as the valves above (Gas)
  G_GZE, G_GZZ      the single-pipe and two-pipe meter bodies (Gas): inlet "P1" left, outlet "P2" right on top
  X_UWH_V, X_KWH_V  gas appliances (Gas) standing on the origin, gas point "G_1" at their foot
  GasMeter/{EINROHR|ZWEIROHR}[_ECK|_DG][_TAE|_GS][_2V][_VERT]   the meter assemblies (Gas, in the support
                    folder's "GasMeter/"): the nested body, inlet "P1" and outlet "P2" as point definitions
                    on the body's own connections;
                    the _VERT forms (the multiple meter's column) stand upright with the connector "G_VB" below
  H_WTe             the heat exchanger (Heizung): "VL" and "RL" on its side
  PTManifolds/FBHVVL02 … FBHVVL12   floor-heating manifolds (Heizung): a bar with one pair of outlets per
                    circuit, inlet points "VL" and "RL" at its left end

With a labels folder ("User-Standards/Labels/"), the label blocks of the drawn scheme: the title block
"Schriftfeld_Handwerker" (its logo area marked by two POINT entities), the gas device labels and the
craftsman labels of consumers, each a frame with its attribute definitions; and in the user standards
folder above it the radiators' fittings "HkVentil" (valve), "HkPump" and "HkRfv" (backflow preventer), each
along X from x = 0 to its length.

usage: mkschemeblocks.py "data/SchemeCad/Support/Symbol Toolbars" [data/SchemeCad/User-Standards/Labels]
The gas meters go to "GasMeter/" beside the "Symbol Toolbars" folder.
"""
import os
import sys

import ezdxf

# Fixed dates, GUIDs and object order (ezdxf keeps some objects in hashed sets): regenerating an
# unchanged block gives an unchanged file.
ezdxf.options.write_fixed_meta_data_for_testing = True
if os.environ.get("PYTHONHASHSEED") != "0":
    os.environ["PYTHONHASHSEED"] = "0"
    os.execv(sys.executable, [sys.executable] + sys.argv)


def point_def(msp, tag, at, text="", flags=1, height=0.1):
    attdef = msp.add_attdef(tag, at, dxfattribs={"height": height, "flags": flags})
    attdef.dxf.text = text
    return attdef


def tee(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((-1, 0), (1, 0))
    msp.add_line((0, 0), (0, 1))
    for x, y in ((1, 0), (0, 1), (-1, 0)):
        msp.add_line((x - 0.15 * y, y + 0.15 * x), (x + 0.15 * y, y - 0.15 * x))
    point_def(msp, "P1", (1, 0))
    point_def(msp, "P2", (0, 1))
    point_def(msp, "P3", (-1, 0))
    doc.saveas(path)


def box(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    h = 26.25 / 2
    msp.add_lwpolyline([(-h, -h), (h, -h), (h, h), (-h, h)], close=True)
    point_def(msp, "XW1", (-h, 0))
    point_def(msp, "XW2", (h, 0))
    point_def(msp, "XW3", (0, -h))
    point_def(msp, "TYP", (0, h + 3), flags=0, height=5)
    doc.saveas(path)


def manifold(path, outlets, direction):
    """Inlet "P1" (a through point the riser's line joins) at the origin, outlet i at (direction * 30 i, -20)
    below the bar."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    end = direction * (30 * outlets + 10)
    msp.add_line((0, 0), (end, 0))
    msp.add_line((0, 5), (0, -5))
    point_def(msp, "P1", (0, 0))
    for i in range(1, outlets + 1):
        x = direction * 30 * i
        msp.add_line((x, 0), (x, -20))
        msp.add_circle((x, -10), 3)
        point_def(msp, "XW%02d" % i, (x, -20))
    doc.saveas(path)


def reducer(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(-1, -0.5), (1, -0.25), (1, 0.25), (-1, 0.5)], close=True)
    point_def(msp, "P1", (-1, 0))
    point_def(msp, "P2", (1, 0))
    doc.saveas(path)


def stub(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (0, -20))
    msp.add_line((-3, -20), (3, -20))
    point_def(msp, "P1", (0, 0))
    point_def(msp, "P2", (0, -20))
    doc.saveas(path)


def draw_off_point(path, basin):
    """A draw-off point standing on the origin: cold water "KW1" left, hot water "WW1" right at its foot,
    the drain "SW1" below its basin."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline(basin, close=True)
    msp.add_line((-4, 0), (-4, 8))
    msp.add_line((4, 0), (4, 8))
    point_def(msp, "KW1", (-4, 0))
    point_def(msp, "WW1", (4, 0))
    msp.add_line((0, 8), (0, 4))
    point_def(msp, "SW1", (0, 4))
    doc.saveas(path)


def air_admittance_valve(path):
    """The ventilation's top: a cap on the pipe end at the origin."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(-3, 0), (3, 0), (3, 4), (-3, 4)], close=True)
    msp.add_line((-4, 4), (4, 4))
    doc.saveas(path)


def sewer_connection(path):
    """The collector's start: a cleaning opening drawn around the pipe end at the origin."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_circle((0, 0), 4)
    msp.add_line((-4, 0), (4, 0))
    doc.saveas(path)


def water_meter(path, along_x):
    """A meter on its pipe: through points "P1", "P2" 5 from the origin, along X (drawn turned onto the
    vertical line) or along Y (drawn upright)."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_circle((0, 0), 5)
    a, b = ((-5, 0), (5, 0)) if along_x else ((0, -5), (0, 5))
    msp.add_line((-3.5, -3.5), (3.5, 3.5))
    point_def(msp, "P1", a)
    point_def(msp, "P2", b)
    doc.saveas(path)


def house_connection(path, meter, direction):
    """The cold stub runs along X from the meter to the origin (the end towards the riser); the wall and
    the incoming pipe lie on the far side, so that only the stub reaches the riser's side."""
    doc = ezdxf.new("R2010")
    doc.layers.add("TWK")
    nested = doc.blocks.new(meter)
    nested.add_circle((0, 0), 5)
    nested.add_line((-5, 0), (5, 0))
    # The network starts at the meter's centre: the drinking-water module captures the meter as the house
    # connection with this one point, the stub begins there; the street's pipe is drawing only.
    point_def(nested, "P1", (0, 0))
    msp = doc.modelspace()
    d = -direction
    # The wall and the street's pipe are a block of their own: exploded with the house connection, plain
    # lines would land on the symbol layer, where the capture takes every line for a pipe.
    street = doc.blocks.new("X_HAN_WAND_%s" % ("L" if direction > 0 else "R"))
    street.add_line((70 * d, -30), (70 * d, 30))
    street.add_line((65 * d, 0), (45 * d, 0))
    msp.add_blockref(street.name, (0, 0))
    msp.add_blockref(meter, (40 * d, 0)).add_auto_attribs({})
    msp.add_line((40 * d, 0), (0, 0), dxfattribs={"layer": "TWK"})
    doc.saveas(path)


def water_heater(path, prefix, indirect, circulation):
    """A tank standing on the origin with upright stubs from its top: cold, hot (and circulation)."""
    doc = ezdxf.new("R2010")
    for layer in ("TWK", "TWW", "TWZ"):
        doc.layers.add(layer)
    tank = prefix + "TE_SPEICHER"
    block = doc.blocks.new(tank)
    block.add_lwpolyline([(-15, 0), (15, 0), (15, 40), (-15, 40)], close=True)
    # The heater's connections at the stubs' feet, cold in, hot out (and the circulation's return).
    for i, x in enumerate((-10, 0, 10) if circulation else (-10, 0)):
        point_def(block, "P%d" % (i + 1), (x, 40))
    part = prefix + ("TE_WT" if indirect else "TE_BRENNER")
    inner = doc.blocks.new(part)
    if indirect:
        inner.add_lwpolyline([(-8, 10), (8, 14), (-8, 18), (8, 22), (-8, 26)])
    else:
        inner.add_circle((0, 8), 5)
    msp = doc.modelspace()
    msp.add_blockref(tank, (0, 0)).add_auto_attribs({})
    msp.add_blockref(part, (0, 0))
    for x, layer in (-10, "TWK"), (0, "TWW"):
        msp.add_line((x, 40), (x, 60), dxfattribs={"layer": layer})
    if circulation:
        # The circulation returns through its pump and then its check valve ("P1" above, "P2" below),
        # set into the stub.
        pump = doc.blocks.new("S_ZPUMPE")
        pump.add_circle((0, 0), 5)
        pump.add_line((-3, 3), (0, -5))
        pump.add_line((3, 3), (0, -5))
        point_def(pump, "P1", (0, 5))
        point_def(pump, "P2", (0, -5))
        check = doc.blocks.new("S_RV")
        check.add_lwpolyline([(-3, 3), (3, 3), (0, -3)], close=True)
        check.add_line((-3, -3), (3, -3))
        point_def(check, "P1", (0, 3))
        point_def(check, "P2", (0, -3))
        msp.add_blockref("S_ZPUMPE", (10, 54)).add_auto_attribs({})
        msp.add_blockref("S_RV", (10, 44)).add_auto_attribs({})
        for low, high in (40, 41), (47, 49), (59, 60):
            msp.add_line((10, low), (10, high), dxfattribs={"layer": "TWZ"})
    doc.saveas(path)


def inline_valve(path, mark, half=5):
    """A valve set into its pipe: through points "P1", "P2" half (5) from the origin along X; mark "T" (thermostatic),
    "S" (static), "F" (free flow), "P" (pump), "M" (mixing valve half), "N" (non-return), "X" (strainer),
    "D" (differential-pressure regulator half), "W" (heat meter) or "" (shut-off)."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(-half, -3), (half, 3), (half, -3), (-half, 3)], close=True)
    if mark == "T":
        msp.add_circle((0, 5), 2)
    elif mark == "S":
        msp.add_line((-2, 5), (2, 5))
    elif mark == "F":
        msp.add_line((0, 0), (0, 6))
        msp.add_line((-2, 4), (0, 6))
        msp.add_line((2, 4), (0, 6))
    elif mark == "P":
        msp.add_circle((0, 0), 4)
    elif mark == "M":
        msp.add_lwpolyline([(-2, 3), (2, 3), (0, 6)], close=True)
    elif mark == "N":
        msp.add_line((0, -3), (0, 3))
    elif mark == "X":
        msp.add_line((-3, -3), (3, 3))
    elif mark == "D":
        msp.add_line((0, 3), (0, 7))
        msp.add_line((-2, 7), (2, 7))
    elif mark == "W":
        msp.add_lwpolyline([(-4, -4), (4, -4), (4, 4), (-4, 4)], close=True)
    point_def(msp, "P1", (-half, 0))
    point_def(msp, "P2", (half, 0))
    doc.saveas(path)


def decentral_heater(path):
    """A decentral water heater standing on the origin: cold water "KW1" left, hot water "WW1" right."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(-8, 4), (8, 4), (8, 20), (-8, 20)], close=True)
    msp.add_line((-4, 0), (-4, 4))
    msp.add_line((4, 0), (4, 4))
    msp.add_line((-5, 8), (5, 16))
    point_def(msp, "KW1", (-4, 0))
    point_def(msp, "WW1", (4, 0))
    doc.saveas(path)


def label(path, width, height, tags):
    """A frame from the origin with one visible attribute definition per tag, one line each."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (width, 0), (width, height), (0, height)], close=True)
    step = height / (len(tags) + 1)
    for i, tag in enumerate(tags):
        point_def(msp, tag, (0.1, height - step * (i + 1)), flags=0, height=step * 0.6)
    doc.saveas(path)


def title_block(path):
    """180 x 60 with the title texts on the left and the logo area on the right."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (180, 0), (180, 60), (0, 60)], close=True)
    msp.add_line((120, 0), (120, 60))
    for i, tag in enumerate(("PROJEKT", "GEWERK", "FIRMA", "GEZ_NAME", "GEZ_DAT")):
        y = 50 - 10 * i
        msp.add_line((0, y - 2), (120, y - 2))
        point_def(msp, tag, (2, y), flags=0, height=4)
    msp.add_point((122, 2))
    msp.add_point((178, 58))
    doc.saveas(path)


def labels(folder):
    os.makedirs(folder, exist_ok=True)
    title_block(os.path.join(folder, "Schriftfeld_Handwerker.dxf"))
    label(os.path.join(folder, "mvkGasZaehler.dxf"), 40, 12, ("TYP", "GROESSE"))
    label(os.path.join(folder, "mvkGasGS.dxf"), 40, 6, ("TYP",))
    for name in ("Trinkwasser_Verbraucher_Handwerker", "Heizung_Heizkoerper_Handwerker",
                 "Heizung_FBH-Verteiler_Handwerker", "Heizung_Ausgang_Handwerker", "Gas_Verbraucher_Handwerker"):
        label(os.path.join(folder, name + ".dxf"), 4, 2, ("BEZEICHNUNG", "WERT"))


def heat_generator(path, pump, body):
    """The generator's body is the nested block "body" with the points "VL" and "RL" at the stubs' feet,
    so that it stays a component with its connections when the scheme explodes the generator."""
    doc = ezdxf.new("R2010")
    for layer in ("VL", "RL"):
        doc.layers.add(layer)
    msp = doc.modelspace()
    block = doc.blocks.new(body)
    block.add_lwpolyline([(-15, 0), (15, 0), (15, 40), (-15, 40)], close=True)
    block.add_circle((0, 20), 8)
    point_def(block, "VL", (-10, 40))
    point_def(block, "RL", (10, 40))
    msp.add_blockref(body, (0, 0)).add_auto_attribs({})
    if pump:
        block = doc.blocks.new("H_PUMPE")
        block.add_circle((0, 0), 5)
        block.add_line((-3, 3), (5, 0))
        block.add_line((-3, -3), (5, 0))
        point_def(block, "P1", (-5, 0))
        point_def(block, "P2", (5, 0))
        msp.add_blockref("H_PUMPE", (-10, 52), dxfattribs={"rotation": 90}).add_auto_attribs({})
        for low, high in (40, 47), (57, 60):
            msp.add_line((-10, low), (-10, high), dxfattribs={"layer": "VL"})
    else:
        msp.add_line((-10, 40), (-10, 60), dxfattribs={"layer": "VL"})
    msp.add_line((10, 40), (10, 60), dxfattribs={"layer": "RL"})
    doc.saveas(path)


def heating_block(path, outline, points, extra=()):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline(outline, close=True)
    for start, end in extra:
        msp.add_line(start, end)
    for tag, at in points:
        point_def(msp, tag, at)
    doc.saveas(path)


def floor_manifold(path, circuits):
    width = 20 + 10 * circuits
    extra = [((10 + 10 * i, 0), (10 + 10 * i, -8)) for i in range(circuits)]
    extra += [((15 + 10 * i, 0), (15 + 10 * i, -8)) for i in range(circuits)]
    heating_block(path, [(0, 0), (width, 0), (width, 20), (0, 20)], (("VL", (0, 15)), ("RL", (0, 5))), extra)


def radiator_fittings(folder):
    os.makedirs(folder, exist_ok=True)
    heating_block(os.path.join(folder, "HkVentil.dxf"), [(0, -10), (40, 10), (40, -10), (0, 10)], ())
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_circle((20, 0), 20)
    msp.add_line((5, 13), (40, 0))
    msp.add_line((5, -13), (40, 0))
    doc.saveas(os.path.join(folder, "HkPump.dxf"))
    heating_block(os.path.join(folder, "HkRfv.dxf"), [(0, -10), (30, 0), (0, 10)], (), (((30, -10), (30, 10)),))


def gas_body(msp, two_pipe):
    """The meter body, 20 wide and 24 high, standing on the origin; its connections on top."""
    msp.add_lwpolyline([(-10, 0), (10, 0), (10, 24), (-10, 24)], close=True)
    msp.add_line((-10, 18), (10, 18))
    if two_pipe:
        msp.add_line((-6, 24), (-6, 28))
        msp.add_line((6, 24), (6, 28))
        return (-6, 28), (6, 28)
    msp.add_line((0, 24), (0, 28))
    return (-1, 28), (1, 28)


def gas_meter_body(path, two_pipe):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    inlet, outlet = gas_body(msp, two_pipe)
    point_def(msp, "P1", inlet)
    point_def(msp, "P2", outlet)
    doc.saveas(path)


def gas_meter(path, two_pipe, straight, device, valve, vertical):
    """A meter assembly: its body nested ("G_GZE"/"G_GZZ"). The assembly is drawn exploded, its own "P1"
    and "P2" erased: an upright one has them on the body's connections, so the pipes end where the body
    keeps its connection points (a pipe end without one is an open end); the straight-through form marks
    its outlet sideways, the angle form upwards; the safety device is marked at the outlet ("T" or "G"), an
    outlet valve drawn as a bow tie beside it. The vertical form (the multiple meter's column) stands on the
    connector "G_VB" below its body, its pipes led out to "P1" and "P2"."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    body = doc.blocks.new("G_GZZ" if two_pipe else "G_GZE")
    inlet, outlet = gas_body(body, two_pipe)
    point_def(body, "P1", inlet)
    point_def(body, "P2", outlet)
    base = (0, 20) if vertical else (0, 0)
    msp.add_blockref(body.name, base).add_auto_attribs({})
    inlet = (inlet[0] + base[0], inlet[1] + base[1])
    outlet = (outlet[0] + base[0], outlet[1] + base[1])
    if vertical:
        p1 = (-30, inlet[1] + 10)
        msp.add_line(inlet, (inlet[0], p1[1]))
        msp.add_line((inlet[0], p1[1]), p1)
        p2 = (outlet[0], outlet[1] + 30)
        msp.add_line(outlet, p2)
    else:
        p1, p2 = inlet, outlet
    x, y = outlet
    mark = (x + 6, y - 4) if straight else (x + 4, y - 8)
    if device == "TAE":
        msp.add_circle(mark, 2)
    elif device == "GS":
        msp.add_lwpolyline([(mark[0] - 2, mark[1] - 2), (mark[0] + 2, mark[1] - 2), (mark[0], mark[1] + 2)],
                           close=True)
    if valve:
        if straight:
            msp.add_lwpolyline([(x + 3, y - 2), (x + 7, y + 2), (x + 7, y - 2), (x + 3, y + 2)], close=True)
        else:
            msp.add_lwpolyline([(x + 2, y - 5), (x + 6, y - 1), (x + 2, y - 1), (x + 6, y - 5)], close=True)
    if vertical:
        connector = doc.blocks.new("G_VB")
        connector.add_lwpolyline([(-12, 0), (12, 0), (12, 6), (-12, 6)], close=True)
        point_def(connector, "P1", (-12, 3))
        point_def(connector, "P2", (12, 3))
        msp.add_blockref("G_VB", (0, 0)).add_auto_attribs({})
    point_def(msp, "P1", p1)
    point_def(msp, "P2", p2)
    doc.saveas(path)


def gas_meters(folder):
    os.makedirs(folder, exist_ok=True)
    for kind, two_pipe in (("EINROHR", False), ("ZWEIROHR", True)):
        for form, straight in (("_ECK", False), ("_DG", True)):
            for device in ("", "_TAE", "_GS"):
                for valve in ("", "_2V"):
                    for vertical in ("", "_VERT"):
                        if vertical and straight:
                            continue
                        name = kind + form + device + valve + vertical + ".dxf"
                        gas_meter(os.path.join(folder, name), two_pipe, straight, device[1:], bool(valve),
                                  bool(vertical))


def gas_appliance(path, outline):
    """A gas appliance standing on the origin with its gas point "G_1" at its foot."""
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_lwpolyline(outline, close=True)
    msp.add_line((0, 0), (0, 4))
    point_def(msp, "G_1", (0, 0))
    doc.saveas(path)


def main():
    root = sys.argv[1]
    if len(sys.argv) > 2:
        labels(sys.argv[2])
        radiator_fittings(os.path.dirname(os.path.normpath(sys.argv[2])))
    for net in ("Sanitaer", "Heizung", "Gas"):
        symbols = os.path.join(root, net, "Symbols")
        fittings = os.path.join(symbols, "Fittings")
        os.makedirs(fittings, exist_ok=True)
        tee(os.path.join(fittings, "FIT_TF.dxf"))
        if net == "Gas":
            reducer(os.path.join(symbols, "G_NWW.dxf"))
            for name, mark in (("G_HAE", "S"), ("G_AH", ""), ("G_GS", "F"), ("G_DRG", "D"), ("G_VB", "W")):
                inline_valve(os.path.join(symbols, name + ".dxf"), mark)
            # The appliance's shut-off is 156 long at the symbol scale (25): the drop keeps 15 either side.
            inline_valve(os.path.join(symbols, "G_AH_TAE.dxf"), "T", 3.12)
            gas_meter_body(os.path.join(symbols, "G_GZE.dxf"), False)
            gas_meter_body(os.path.join(symbols, "G_GZZ.dxf"), True)
            gas_appliance(os.path.join(symbols, "X_UWH_V.dxf"), [(-10, 4), (10, 4), (10, 40), (-10, 40)])
            gas_appliance(os.path.join(symbols, "X_KWH_V.dxf"), [(-12, 4), (12, 4), (12, 48), (-12, 48)])
            gas_meters(os.path.join(os.path.dirname(os.path.normpath(root)), "GasMeter"))
            continue
        box(os.path.join(fittings, "Dose.dxf"))
        if net == "Sanitaer":
            draw_off_point(os.path.join(symbols, "S_76.dxf"), [(-10, 8), (10, 8), (8, 16), (-8, 16)])
            draw_off_point(os.path.join(symbols, "S_77.dxf"), [(-12, 8), (12, 8), (12, 14), (-12, 14)])
            air_admittance_valve(os.path.join(symbols, "S_RBL.dxf"))
            sewer_connection(os.path.join(symbols, "S_98.dxf"))
            water_meter(os.path.join(symbols, "S_WWZ.dxf"), True)
            water_meter(os.path.join(symbols, "S_4102.dxf"), False)
            for letter, direction in (("L", 1), ("R", -1)):
                house_connection(os.path.join(symbols, "X_HAN_%s.dxf" % letter), "S_4511", direction)
                meter = "EN806_HWZ_L" if letter == "L" else "EN806_HWZ"
                house_connection(os.path.join(symbols, "EN806_X_HAN_%s.dxf" % letter), meter, direction)
            for prefix in ("", "EN806_"):
                for variant, indirect in (("V1", True), ("V2", False)):
                    for kind, circulation in (("TEZ", True), ("TE", False)):
                        name = "%sX_%sKomponenteN_%s.dxf" % (prefix, kind, variant)
                        water_heater(os.path.join(symbols, name), prefix, indirect, circulation)
            for name, mark in (("S_CONTROLVALVE_THST", "T"), ("S_CONTROLVALVE_STAT", "S"), ("S_460", "S"),
                               ("S_VALVE_FREEFLOW_UP", "F"), ("S_28", ""), ("S_VALVE", "")):
                inline_valve(os.path.join(symbols, name + ".dxf"), mark)
            decentral_heater(os.path.join(symbols, "S_87.dxf"))
        if net == "Heizung":
            for name, mark in (("H_701", ""), ("H_STRV", "S"), ("H_MISCHER_A", "M"), ("H_MISCHER_B", "M"),
                               ("H_PUMPE", "P"), ("H_731", "N"), ("H_SF", "X"), ("H_DIFFREG_A", "D"),
                               ("H_DIFFREG_B", "D"), ("H_WMZ", "W")):
                inline_valve(os.path.join(symbols, name + ".dxf"), mark)
            heat_generator(os.path.join(symbols, "X_KESSEL_GAS.dxf"), True, "H_KESSEL")
            heat_generator(os.path.join(symbols, "X_WP_V.dxf"), False, "H_WP")
            heat_generator(os.path.join(symbols, "X_UWH_V.dxf"), False, "H_UWH")
            heating_block(os.path.join(symbols, "X_TE_SIB_V.dxf"), [(-15, 0), (15, 0), (15, 60), (-15, 60)],
                          (("VL", (-8, 60)), ("RL", (8, 60))))
            heating_block(os.path.join(symbols, "H_1105.dxf"), [(-20, 0), (20, 0), (20, 15), (-20, 15)],
                          (("P1", (10, 0)), ("P2", (-10, 0))))
            heating_block(os.path.join(symbols, "H_11.dxf"), [(-0.1, 0), (0.1, 0), (0.1, -1), (-0.1, -1)],
                          (("P1", (0, 0)), ("P2", (0, -1))))
            heating_block(os.path.join(symbols, "H_WTe.dxf"), [(0, 0), (20, 0), (20, 30), (0, 30)],
                          (("VL", (20, 25)), ("RL", (20, 5))), (((0, 0), (20, 30)),))
            os.makedirs(os.path.join(symbols, "PTManifolds"), exist_ok=True)
            for circuits in range(2, 13):
                floor_manifold(os.path.join(symbols, "PTManifolds", "FBHVVL%02d.dxf" % circuits), circuits)
        reducer(os.path.join(symbols, "H_426.dxf"))
        stub(os.path.join(symbols, "pex_starr.dxf"))
        for letter, direction in (("R", -1), ("L", 1)):
            manifold(os.path.join(symbols, "VV_%s01.dxf" % letter), 1, direction)
            for count in range(2, 13):
                manifold(os.path.join(fittings, "VV_%s%02d.dxf" % (letter, count)), count, direction)


if __name__ == "__main__":
    main()
