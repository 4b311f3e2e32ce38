#!/usr/bin/python3
"""Writes the sample model workbooks datacfg-sp.xls and datacfg-mp.xls.

Run with Debian's Python (python3-xlwt, python3-xlrd):  /usr/bin/python3 make_model_workbooks.py [OUTDIR]

Every grid-protection value comes from the public limits of the grid code the standard
stands for (trip voltages, frequencies and times), moved inside the range the parameter
pages accept where a code goes further (for example the 50 % under-voltage stages of
IEEE 1547 and IEC 61727 become the lowest voltage the pages allow). The tables are also
imported by the tests, which write the same content in other cell forms.
"""

import os
import sys

import xlrd
import xlwt

PARAMETER_SHEET = "tester-parset"
MODEL_SHEET = "tester-modelcode"

SP_STANDARDS = ["AS4777", "VDE-OLD", "VDE-NEW", "G83", "G59", "DK5940", "ETL-208", "ETL-240",
                "ETL-277", "IEC", "Island mode", "Belgium", "French", "Germany", "Amberline",
                "Brazil", "EN50438", "Greece", "CEI 0-21", "Ireland", "ETL-220"]
MP_STANDARDS = ["AS4777", "VDE-0126", "G59", "ENEL", "CGC", "VDE-4105", "Greece", "CEI0-21"]

# Parameter name, lowest and highest value the page accepts (the "min" and "max" columns).
SP_PARAMETERS = [
    ("Vpv-start(V)", 150, 300), ("T-start(s)", 30, 6000), ("VacLow(V)", 170, 277),
    ("VacLower(V)", 170, 277), ("T-VacLow(ms)", 10, 600000), ("T-VacLower(ms)", 10, 600000),
    ("VacHigh(V)", 208, 310), ("VacHigher(V)", 208, 310), ("T-VacHigh(ms)", 10, 600000),
    ("T-VacHigher(ms)", 10, 600000), ("f-Low(Hz)", 45, 60), ("f-Lower(Hz)", 45, 60),
    ("T-f-Low(ms)", 10, 600000), ("T-f-Lower(ms)", 10, 600000), ("f-High(Hz)", 50, 65),
    ("f-Higher(Hz)", 45, 65), ("T-f-High(ms)", 10, 600000), ("T-f-Higher(ms)", 10, 600000),
    ("DCI-Limit", 100, 5000), ("DCI-shift", 1920, 2080), ("language", 0, 3), ("contrast", 0, 6),
    ("display", 0, 1), ("GFCI", 0, 1), ("ISO", 0, 1), ("STANDARD_CODE", 0, 20),
    ("Active power reduction Rate(dP/dF)", 0.01, 10), ("FacHigh(SPI2)", 50, 65),
    ("FacLow(SPI2)", 45, 60), ("TimeFacHigh(SPI2)", 10, 630000), ("TimeFacLow(SPI2)", 10, 630000),
    ("ConectingFacHigh", 50, 61.5), ("ConectingFacLow", 47.5, 60),
]

MP_PARAMETERS = [
    ("Vpv1StartVoltage(V)", 250, 1000), ("Vpv2StartVoltage(V)", 250, 1000),
    ("Ppv1StopPower(W)", 0, 5000), ("Ppv2StopPower(W)", 0, 5000), ("StartWaitTime(S)", 0, 6000),
    ("ON/OFF function enable", 0, 1), ("ON/OFF controler", 0, 2), ("ON/OFF register", 0, 1),
    ("Standard code", 0, 7), ("VacLow(V)", 110, 277), ("VacLower(V)", 110, 277),
    ("TimeVacLow(mS)", 10, 600000), ("TimeVacLower(mS)", 10, 600000), ("VacHigh(V)", 208, 310),
    ("VacHigher(V)", 208, 310), ("TimeVacHigh(mS)", 10, 600000), ("TimeVacHigher(mS)", 10, 600000),
    ("FacLow(Hz)", 45, 60), ("FacLower(Hz)", 45, 60), ("TimeFacLow(mS)", 10, 604000),
    ("TimeFacLower(mS)", 10, 600000), ("FacHigh(Hz)", 50, 65), ("FacHigher(Hz)", 50, 65),
    ("TimeFacHigh(mS)", 10, 600000), ("TimeFacHigher(mS)", 10, 600000), ("Language", 0, 4),
    ("Active power reduction function enable", 0, 1), ("Active power reduction Controler", 0, 1),
    ("Active power reduction register", 0, 110), ("Active power reduction frequency(Hz)", 50, 65),
    ("Active power reduction Rate (dP/dF)(Pf/Hz)", 0.01, 10),
    ("Active power back rate(dP/dS)(Pn/S)", 0.01, 100), ("Reactive power provision enable", 0, 1),
    ("Reactive power provision controler", 0, 2), ("Power factor register", 0.8, 1.2),
    ("Power factor 1", 0.8, 1.2), ("Output power 1", 0, 120), ("Power factor 2", 0.8, 1.2),
    ("Output power 2", 0, 120), ("Power factor 3", 0.8, 1.2), ("Output power 3", 0, 120),
    ("Power factor 4", 0.8, 1.2), ("Output power 4", 0, 120), ("Power factor 5", 0.8, 1.2),
    ("Output power 5", 0, 120), ("Power factor 6", 0.8, 1.2), ("Time 1(hh:mm)", 0, 1440),
    ("Power factor 7", 0.8, 1.2), ("Time 2(hh:mm)", 0, 1440), ("Power factor 8", 0.8, 1.2),
    ("Time 3(hh:mm)", 0, 1440), ("Power factor 9", 0.8, 1.2), ("Time 4(hh:mm)", 0, 1440),
    ("Power factor 10", 0.8, 1.2), ("Time 5(hh:mm)", 0, 1440), ("GFCiEnable", 0, 1),
    ("IsoCheckEnable", 0, 1), ("Anti-islanding disturbances Enable", 0, 1),
    ("ConnectingFacHigh", 50, 61.5), ("ConnectingFacLow", 47.5, 60),
    ("ConnectingPowerIncRate", 0, 100), ("GridFaultReconnectingTime", 0, 6000),
    ("GridFaultReconnectingPowerIncRate", 0, 100), ("DCIProtectEnable", 0, 1),
    ("DCILimit(mA)", 100, 5000), ("TimeDCILimit", 10, 630000), ("DCILimit2", 0, 100),
    ("TimeDCILimit2", 10, 630000), ("ReactivePowerControlEnable(Voltage)", 0, 1),
    ("ReactivePowerControlStartVoltage", 200, 280), ("ReactivePowerControlStopVoltage", 180, 260),
    ("AverageVoltageProtectEnable", 0, 1), ("AverageVoltageProtectValue", 180, 280),
    ("FanControlRule", 0, 2),
]

# Protection stages per standard, each a (limit, trip time in ms) pair:
# under-voltage, lower under-voltage, over-voltage, higher over-voltage,
# under-frequency, lower under-frequency, over-frequency, higher over-frequency.
PROTECTION = {
    "AS4777":      [(200, 2000), (180, 200), (265, 2000), (270, 200), (47, 2000), (45, 200), (52, 2000), (55, 200)],
    "VDE-OLD":     [(184, 200), (180, 100), (253, 600000), (264, 200), (47.5, 200), (47.5, 100), (50.2, 200), (50.2, 100)],
    "VDE-NEW":     [(184, 100), (180, 100), (253, 600000), (264, 100), (47.5, 100), (47.5, 100), (51.5, 100), (51.5, 100)],
    "G83":         [(207, 1500), (184, 500), (264, 1500), (273.7, 500), (47.5, 20000), (47, 500), (51.5, 90000), (52, 500)],
    "G59":         [(200.1, 2500), (184, 500), (262.2, 1000), (273.7, 500), (47.5, 20000), (47, 500), (51.5, 90000), (52, 500)],
    "DK5940":      [(184, 100), (180, 100), (276, 100), (280, 100), (49.7, 100), (49.7, 100), (50.3, 100), (50.3, 100)],
    "ETL-208":     [(183, 2000), (170, 160), (229, 1000), (250, 160), (59.3, 160), (57, 160), (60.5, 160), (60.5, 160)],
    "ETL-240":     [(211, 2000), (170, 160), (264, 1000), (288, 160), (59.3, 160), (57, 160), (60.5, 160), (60.5, 160)],
    "ETL-277":     [(244, 2000), (170, 160), (304, 1000), (310, 160), (59.3, 160), (57, 160), (60.5, 160), (60.5, 160)],
    "IEC":         [(196, 2000), (170, 100), (253, 2000), (310, 50), (49, 200), (49, 200), (51, 200), (51, 200)],
    "Island mode": [(180, 2000), (170, 2000), (270, 2000), (290, 2000), (45, 2000), (45, 2000), (55, 2000), (65, 2000)],
    "Belgium":     [(195.5, 1500), (184, 200), (253, 1500), (264.5, 200), (47.5, 200), (47.5, 100), (51.5, 200), (51.5, 100)],
    "French":      [(184, 200), (180, 100), (253, 600000), (264, 200), (49.5, 200), (49.5, 100), (50.5, 200), (50.5, 100)],
    "Germany":     [(184, 100), (180, 100), (253, 600000), (264, 100), (47.5, 100), (47.5, 100), (51.5, 100), (51.5, 100)],
    "Amberline":   [(195.5, 1500), (184, 200), (253, 2000), (264.5, 200), (48, 500), (47, 200), (51, 500), (52, 200)],
    "Brazil":      [(176, 400), (170, 200), (242, 200), (264, 100), (57.5, 200), (57.5, 100), (62, 200), (62, 100)],
    "EN50438":     [(195.5, 1500), (184, 200), (253, 3000), (264.5, 200), (47.5, 500), (47, 200), (52, 500), (52, 200)],
    "Greece":      [(184, 500), (180, 200), (264, 500), (270, 200), (49.5, 500), (49.5, 200), (50.5, 500), (50.5, 200)],
    "CEI 0-21":    [(195.5, 400), (170, 200), (253, 3000), (264.5, 200), (49.5, 100), (47.5, 100), (50.5, 100), (51.5, 100)],
    "Ireland":     [(207, 500), (184, 200), (253, 500), (264, 200), (48, 500), (47, 200), (50.5, 500), (52, 200)],
    "ETL-220":     [(194, 2000), (170, 160), (242, 1000), (264, 160), (59.3, 160), (57, 160), (60.5, 160), (60.5, 160)],
    # Three-phase names of the same or related codes.
    "VDE-0126":    [(184, 200), (180, 100), (253, 600000), (264, 200), (47.5, 200), (47.5, 100), (50.2, 200), (50.2, 100)],
    "ENEL":        [(184, 100), (180, 100), (276, 100), (280, 100), (49.7, 100), (49.7, 100), (50.3, 100), (50.3, 100)],
    "CGC":         [(187, 2000), (110, 100), (242, 2000), (297, 50), (49.5, 600000), (48, 200), (50.2, 120000), (50.5, 200)],
    "VDE-4105":    [(184, 100), (180, 100), (253, 600000), (264, 100), (47.5, 100), (47.5, 100), (51.5, 100), (51.5, 100)],
    "CEI0-21":     [(195.5, 400), (115, 200), (253, 3000), (264.5, 200), (49.5, 100), (47.5, 100), (50.5, 100), (51.5, 100)],
}

SIXTY_HERTZ = {"ETL-208", "ETL-240", "ETL-277", "ETL-220", "Brazil"}
# Codes with a frequency-dependent active power reduction of 40 % of P per Hz.
POWER_REDUCTION_40 = {"VDE-NEW", "Germany", "CEI 0-21", "Amberline", "EN50438", "VDE-4105", "CEI0-21"}
RECONNECT_SECONDS = {"AS4777": 60, "VDE-OLD": 30, "VDE-NEW": 60, "G83": 180, "G59": 180, "DK5940": 60,
                     "ETL-208": 300, "ETL-240": 300, "ETL-277": 300, "IEC": 60, "Island mode": 30,
                     "Belgium": 60, "French": 60, "Germany": 60, "Amberline": 60, "Brazil": 180,
                     "EN50438": 30, "Greece": 180, "CEI 0-21": 300, "Ireland": 180, "ETL-220": 300,
                     "VDE-0126": 30, "ENEL": 60, "CGC": 300, "VDE-4105": 60, "CEI0-21": 300}
DCI_LIMIT = {"VDE-OLD": 1000, "VDE-NEW": 1000, "Germany": 1000, "VDE-0126": 1000, "VDE-4105": 1000,
             "G83": 100, "G59": 100}


def protection_values(standard):
    (vl, tvl), (vll, tvll), (vh, tvh), (vhh, tvhh), (fl, tfl), (fll, tfll), (fh, tfh), (fhh, tfhh) = PROTECTION[standard]
    return {"VacLow": vl, "VacLower": vll, "TVacLow": tvl, "TVacLower": tvll,
            "VacHigh": vh, "VacHigher": vhh, "TVacHigh": tvh, "TVacHigher": tvhh,
            "fLow": fl, "fLower": fll, "TfLow": tfl, "TfLower": tfll,
            "fHigh": fh, "fHigher": fhh, "TfHigh": tfh, "TfHigher": tfhh}


def sp_values(index, standard):
    p = protection_values(standard)
    sixty = standard in SIXTY_HERTZ
    cei = standard == "CEI 0-21"
    nominal = 60 if sixty else 50
    values = [
        150, RECONNECT_SECONDS[standard],
        p["VacLow"], p["VacLower"], p["TVacLow"], p["TVacLower"],
        p["VacHigh"], p["VacHigher"], p["TVacHigh"], p["TVacHigher"],
        p["fLow"], p["fLower"], p["TfLow"], p["TfLower"],
        p["fHigh"], p["fHigher"], p["TfHigh"], p["TfHigher"],
        DCI_LIMIT.get(standard, 500), 2000, 1, 3, 0, 1, 1, index,
        0.4 if standard in POWER_REDUCTION_40 else 0.83,
        51.5 if cei else (62 if standard == "Brazil" else nominal + 0.5),
        47.5 if cei else (57.5 if standard == "Brazil" else nominal - 0.7 if sixty else 49.5),
        100, 100,
        nominal + 0.1, nominal - 0.1,
    ]
    assert len(values) == len(SP_PARAMETERS)
    return values


def mp_values(index, standard):
    p = protection_values(standard)
    vde4105 = standard == "VDE-4105"
    cei = standard == "CEI0-21"
    grid_support = vde4105 or cei
    mean_voltage = standard in ("VDE-0126", "VDE-4105", "CEI0-21")
    curve = [(1, 0), (1, 20), (1, 50), (0.95, 90), (0.95, 100)] if grid_support else \
            [(1, 0), (1, 25), (1, 50), (1, 75), (1, 100)]
    schedule = [(1, 0), (1, 360), (1, 720), (1, 1080), (1, 1320)]
    values = [250, 250, 30, 30, RECONNECT_SECONDS[standard], 0, 0, 0, index,
              p["VacLow"], p["VacLower"], p["TVacLow"], p["TVacLower"],
              p["VacHigh"], p["VacHigher"], p["TVacHigh"], p["TVacHigher"],
              p["fLow"], p["fLower"], p["TfLow"], p["TfLower"],
              p["fHigh"], p["fHigher"], p["TfHigh"], p["TfHigher"],
              1,
              1 if grid_support else 0, 0, 100, 50.2,
              0.4 if standard in POWER_REDUCTION_40 else 0.83,
              0.17 if grid_support else 0.04,
              1 if grid_support else 0, 1 if grid_support else 0, 1]
    for factor, power in curve:
        values += [factor, power]
    for factor, minutes in schedule:
        values += [factor, minutes]
    values += [1, 1, 1,
               50.05 if vde4105 else 50.1, 47.5 if vde4105 else 49.9,
               10, RECONNECT_SECONDS[standard], 10,
               1, DCI_LIMIT.get(standard, 500), 200, 50, 200,
               1 if cei else 0, 248.4 if cei else 242, 230,
               1 if mean_voltage else 0, 253, 2]
    assert len(values) == len(MP_PARAMETERS)
    return values


SIZES = [("1.5K", 1500), ("2K", 2000), ("2.8K", 2800), ("4K", 4000), ("5K", 5000)]
POWERS = [("1750", 1750), ("2330", 2330), ("3180", 3180), ("4600", 4600), ("5200", 5200)]


def model_rows():
    """Model, Name, Code, Power, Standard, Code-Old: every name the product-code decoder builds."""
    rows = []
    families = [("R-%s", "R%s", "R"), ("R-%s-A", "R%s(A)", "A"), ("R-%s-V", "R%s(V)", "V"),
                ("QDR-%s", "QDR %s", "Q"), ("BS-%s", "Brevant Solar %s", "B")]
    code = 1
    for model, name, letter in families:
        for digit, (size, power) in enumerate(SIZES, start=1):
            rows.append([model % size, name % size, code, power, "AS4777", "%s%d" % (letter, digit)])
            code += 1
    for digit, (text, power) in enumerate(POWERS, start=1):
        rows.append(["T-%s" % text, "T%s" % text, code, power, "AS4777", "T%d" % digit])
        code += 1
    return rows


def mp_model_rows():
    rows = model_rows()
    code = len(rows) + 1
    for digit, kw in enumerate([10, 12, 15, 17, 20], start=1):
        rows.append(["TP-%dK" % kw, "TP %dK" % kw, code, kw * 1000, "VDE-4105", "P%d" % digit])
        code += 1
    return rows


def parameter_table(family):
    if family == "sp":
        standards, parameters, values_of = SP_STANDARDS, SP_PARAMETERS, sp_values
    else:
        standards, parameters, values_of = MP_STANDARDS, MP_PARAMETERS, mp_values
    columns = [values_of(k, s) for k, s in enumerate(standards)]
    header = ["Parameter", "min", "max"] + standards
    rows = [[name, low, high] + [column[i] for column in columns]
            for i, (name, low, high) in enumerate(parameters)]
    return header, rows


def model_table(family):
    header = ["Model", "Name", "Code", "Power", "Standard", "Code-Old"]
    return header, model_rows() if family == "sp" else mp_model_rows()


def native(value):
    """Whole numbers as integers, so that xlwt stores them the compact way a spreadsheet does."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def write_sheet(book, name, header, rows, cell=native):
    sheet = book.add_sheet(name)
    for column, title in enumerate(header):
        sheet.write(0, column, title)
    for r, row in enumerate(rows, start=1):
        for column, value in enumerate(row):
            sheet.write(r, column, cell(value) if not isinstance(value, str) else value)
    return sheet


def write_workbook(path, family):
    book = xlwt.Workbook()
    write_sheet(book, PARAMETER_SHEET, *parameter_table(family))
    write_sheet(book, MODEL_SHEET, *model_table(family))
    book.save(path)


def check_readback(path, family):
    """Reads the file back with an independent reader and compares every cell."""
    book = xlrd.open_workbook(path)
    for sheet_name, (header, rows) in ((PARAMETER_SHEET, parameter_table(family)),
                                       (MODEL_SHEET, model_table(family))):
        sheet = book.sheet_by_name(sheet_name)
        expected = [header] + rows
        assert sheet.nrows == len(expected), (path, sheet_name)
        for r, row in enumerate(expected):
            for c, value in enumerate(row):
                assert sheet.cell_value(r, c) == value, (path, sheet_name, r, c, value)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for family in ("sp", "mp"):
        path = os.path.join(out, "datacfg-%s.xls" % family)
        write_workbook(path, family)
        check_readback(path, family)
        print("wrote", path)


if __name__ == "__main__":
    main()
