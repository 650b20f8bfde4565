// SPDX-License-Identifier: GPL-2.0-or-later
// The simulator's device database: real PIC part names with their pin counts and memory sizes
// (data-sheet figures), and the memory layout each core uses in HEX files.
#include "device_table.h"

#include <algorithm>
#include <cctype>

namespace vorlax_sim {
namespace {

using C = Core;

// name, pins, core, program memory, EEPROM bytes, config words, code-protection mask (0: core
// default)
const std::vector<DeviceInfo> kDevices = {
    // PIC10: baseline parts in SOT-23-6 (DIP-8 holds the same six signals), two midrange parts.
    {"PIC10F200", 6, C::Baseline12, 256, 0, 1, 0},
    {"PIC10F202", 6, C::Baseline12, 512, 0, 1, 0},
    {"PIC10F204", 6, C::Baseline12, 256, 0, 1, 0},
    {"PIC10F206", 6, C::Baseline12, 512, 0, 1, 0},
    {"PIC10F220", 6, C::Baseline12, 256, 0, 1, 0},
    {"PIC10F222", 6, C::Baseline12, 512, 0, 1, 0},
    {"PIC10F320", 6, C::Midrange14, 256, 0, 1, 0x0080},
    {"PIC10F322", 6, C::Midrange14, 512, 0, 1, 0x0080},
    // PIC12
    {"PIC12F508", 8, C::Baseline12, 512, 0, 1, 0},
    {"PIC12F509", 8, C::Baseline12, 1024, 0, 1, 0},
    {"PIC12F510", 8, C::Baseline12, 1024, 0, 1, 0x010},
    {"PIC12F519", 8, C::Baseline12, 1024, 0, 1, 0x010},
    {"PIC12F609", 8, C::Midrange14, 1024, 0, 1, 0x0040},
    {"PIC12F615", 8, C::Midrange14, 1024, 0, 1, 0x0040},
    {"PIC12F617", 8, C::Midrange14, 2048, 0, 1, 0x0040},
    {"PIC12F629", 8, C::Midrange14, 1024, 128, 1, 0x0080},
    {"PIC12F635", 8, C::Midrange14, 1024, 128, 1, 0x0040},
    {"PIC12F675", 8, C::Midrange14, 1024, 128, 1, 0x0080},
    {"PIC12F683", 8, C::Midrange14, 2048, 256, 1, 0x0040},
    {"PIC12F1501", 8, C::Enhanced14, 1024, 0, 2, 0},
    {"PIC12F1571", 8, C::Enhanced14, 1024, 0, 2, 0},
    {"PIC12F1822", 8, C::Enhanced14, 2048, 256, 2, 0},
    {"PIC12F1840", 8, C::Enhanced14, 4096, 256, 2, 0},
    // PIC16 baseline
    {"PIC16F54", 18, C::Baseline12, 512, 0, 1, 0},
    {"PIC16F57", 28, C::Baseline12, 2048, 0, 1, 0},
    {"PIC16F59", 40, C::Baseline12, 2048, 0, 1, 0},
    {"PIC16F505", 14, C::Baseline12, 1024, 0, 1, 0x010},
    {"PIC16F506", 14, C::Baseline12, 1024, 0, 1, 0x010},
    {"PIC16F526", 14, C::Baseline12, 1024, 0, 1, 0x010},
    // PIC16 midrange
    {"PIC16F84A", 18, C::Midrange14, 1024, 64, 1, 0x3FF0},
    {"PIC16F627", 18, C::Midrange14, 1024, 128, 1, 0x3C00},
    {"PIC16F628", 18, C::Midrange14, 2048, 128, 1, 0x3C00},
    {"PIC16F627A", 18, C::Midrange14, 1024, 128, 1, 0x2000},
    {"PIC16F628A", 18, C::Midrange14, 2048, 128, 1, 0x2000},
    {"PIC16F648A", 18, C::Midrange14, 4096, 256, 1, 0x2000},
    {"PIC16F716", 18, C::Midrange14, 2048, 0, 1, 0x0080},
    {"PIC16F818", 18, C::Midrange14, 1024, 128, 1, 0x2000},
    {"PIC16F819", 18, C::Midrange14, 2048, 256, 1, 0x2000},
    {"PIC16F87", 18, C::Midrange14, 4096, 256, 2, 0x2000},
    {"PIC16F88", 18, C::Midrange14, 4096, 256, 2, 0x2000},
    {"PIC16F610", 14, C::Midrange14, 1024, 0, 1, 0x0040},
    {"PIC16F616", 14, C::Midrange14, 2048, 0, 1, 0x0040},
    {"PIC16F630", 14, C::Midrange14, 1024, 128, 1, 0x0080},
    {"PIC16F636", 14, C::Midrange14, 2048, 256, 1, 0x0040},
    {"PIC16F676", 14, C::Midrange14, 1024, 128, 1, 0x0080},
    {"PIC16F684", 14, C::Midrange14, 2048, 256, 1, 0x0040},
    {"PIC16F688", 14, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F631", 20, C::Midrange14, 1024, 128, 1, 0x0040},
    {"PIC16F677", 20, C::Midrange14, 2048, 256, 1, 0x0040},
    {"PIC16F685", 20, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F687", 20, C::Midrange14, 2048, 256, 1, 0x0040},
    {"PIC16F689", 20, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F690", 20, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F73", 28, C::Midrange14, 4096, 0, 1, 0x0010},
    {"PIC16F74", 40, C::Midrange14, 4096, 0, 1, 0x0010},
    {"PIC16F76", 28, C::Midrange14, 8192, 0, 1, 0x0010},
    {"PIC16F77", 40, C::Midrange14, 8192, 0, 1, 0x0010},
    {"PIC16F737", 28, C::Midrange14, 4096, 0, 2, 0x2000},
    {"PIC16F747", 40, C::Midrange14, 4096, 0, 2, 0x2000},
    {"PIC16F767", 28, C::Midrange14, 8192, 0, 2, 0x2000},
    {"PIC16F777", 40, C::Midrange14, 8192, 0, 2, 0x2000},
    {"PIC16F870", 28, C::Midrange14, 2048, 64, 1, 0x3030},
    {"PIC16F871", 40, C::Midrange14, 2048, 64, 1, 0x3030},
    {"PIC16F872", 28, C::Midrange14, 2048, 64, 1, 0x3030},
    {"PIC16F873", 28, C::Midrange14, 4096, 128, 1, 0x3030},
    {"PIC16F874", 40, C::Midrange14, 4096, 128, 1, 0x3030},
    {"PIC16F876", 28, C::Midrange14, 8192, 256, 1, 0x3030},
    {"PIC16F877", 40, C::Midrange14, 8192, 256, 1, 0x3030},
    {"PIC16F873A", 28, C::Midrange14, 4096, 128, 1, 0x2000},
    {"PIC16F874A", 40, C::Midrange14, 4096, 128, 1, 0x2000},
    {"PIC16F876A", 28, C::Midrange14, 8192, 256, 1, 0x2000},
    {"PIC16F877A", 40, C::Midrange14, 8192, 256, 1, 0x2000},
    {"PIC16F882", 28, C::Midrange14, 2048, 128, 2, 0x0040},
    {"PIC16F883", 28, C::Midrange14, 4096, 256, 2, 0x0040},
    {"PIC16F884", 40, C::Midrange14, 4096, 256, 2, 0x0040},
    {"PIC16F886", 28, C::Midrange14, 8192, 256, 2, 0x0040},
    {"PIC16F887", 40, C::Midrange14, 8192, 256, 2, 0x0040},
    {"PIC16F913", 28, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F914", 40, C::Midrange14, 4096, 256, 1, 0x0040},
    {"PIC16F916", 28, C::Midrange14, 8192, 256, 1, 0x0040},
    {"PIC16F917", 40, C::Midrange14, 8192, 256, 1, 0x0040},
    {"PIC16F946", 64, C::Midrange14, 8192, 256, 1, 0x0040},
    // PIC16 enhanced midrange
    {"PIC16F1454", 14, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16F1455", 14, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16F1459", 20, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16F1503", 14, C::Enhanced14, 2048, 0, 2, 0},
    {"PIC16F1507", 20, C::Enhanced14, 2048, 0, 2, 0},
    {"PIC16F1509", 20, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16F1823", 14, C::Enhanced14, 2048, 256, 2, 0},
    {"PIC16F1824", 14, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16F1825", 14, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16F1826", 18, C::Enhanced14, 2048, 256, 2, 0},
    {"PIC16F1827", 18, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16F1847", 18, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16F1828", 20, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16F1829", 20, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16F1933", 28, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16F1934", 40, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16F1936", 28, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16F1937", 40, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16F1938", 28, C::Enhanced14, 16384, 256, 2, 0},
    {"PIC16F1939", 40, C::Enhanced14, 16384, 256, 2, 0},
    // PIC16LF
    {"PIC16LF627A", 18, C::Midrange14, 1024, 128, 1, 0x2000},
    {"PIC16LF628A", 18, C::Midrange14, 2048, 128, 1, 0x2000},
    {"PIC16LF648A", 18, C::Midrange14, 4096, 256, 1, 0x2000},
    {"PIC16LF88", 18, C::Midrange14, 4096, 256, 2, 0x2000},
    {"PIC16LF876A", 28, C::Midrange14, 8192, 256, 1, 0x2000},
    {"PIC16LF877A", 40, C::Midrange14, 8192, 256, 1, 0x2000},
    {"PIC16LF1454", 14, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16LF1459", 20, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16LF1503", 14, C::Enhanced14, 2048, 0, 2, 0},
    {"PIC16LF1509", 20, C::Enhanced14, 8192, 0, 2, 0},
    {"PIC16LF1823", 14, C::Enhanced14, 2048, 256, 2, 0},
    {"PIC16LF1824", 14, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16LF1825", 14, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16LF1826", 18, C::Enhanced14, 2048, 256, 2, 0},
    {"PIC16LF1827", 18, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16LF1847", 18, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16LF1933", 28, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16LF1934", 40, C::Enhanced14, 4096, 256, 2, 0},
    {"PIC16LF1936", 28, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16LF1937", 40, C::Enhanced14, 8192, 256, 2, 0},
    {"PIC16LF1938", 28, C::Enhanced14, 16384, 256, 2, 0},
    {"PIC16LF1939", 40, C::Enhanced14, 16384, 256, 2, 0},
    // PIC18
    {"PIC18F242", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F252", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F442", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F452", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F248", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F258", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F448", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F458", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F1220", 18, C::Pic18, 4096, 256, 0, 0x03},
    {"PIC18F1320", 18, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F1230", 18, C::Pic18, 4096, 128, 0, 0x03},
    {"PIC18F1330", 18, C::Pic18, 8192, 128, 0, 0x03},
    {"PIC18F2220", 28, C::Pic18, 4096, 256, 0, 0x03},
    {"PIC18F2320", 28, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F4220", 40, C::Pic18, 4096, 256, 0, 0x03},
    {"PIC18F4320", 40, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F2420", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F2520", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F2620", 28, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F4420", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F4520", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F4620", 40, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F2455", 28, C::Pic18, 24576, 256, 0, 0},
    {"PIC18F2550", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F4455", 40, C::Pic18, 24576, 256, 0, 0},
    {"PIC18F4550", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F2458", 28, C::Pic18, 24576, 256, 0, 0},
    {"PIC18F2553", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F4458", 40, C::Pic18, 24576, 256, 0, 0},
    {"PIC18F4553", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F2480", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F2580", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F4480", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F4580", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F2685", 28, C::Pic18, 98304, 1024, 0, 0},
    {"PIC18F4685", 40, C::Pic18, 98304, 1024, 0, 0},
    {"PIC18F6520", 64, C::Pic18, 32768, 1024, 0, 0},
    {"PIC18F8720", 80, C::Pic18, 131072, 1024, 0, 0},
    {"PIC18LF2520", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18LF2550", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18LF4520", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18LF4550", 40, C::Pic18, 32768, 256, 0, 0},
    // PIC18F..K..
    {"PIC18F13K22", 20, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F14K22", 20, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18F13K50", 20, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F14K50", 20, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18F23K20", 28, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F24K20", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F25K20", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F26K20", 28, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F43K20", 40, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F44K20", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F45K20", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F46K20", 40, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F23K22", 28, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F24K22", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F25K22", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F26K22", 28, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F43K22", 40, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18F44K22", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18F45K22", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18F46K22", 40, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F24K50", 28, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18F25K50", 28, C::Pic18, 32768, 256, 0, 0x03},
    {"PIC18F45K50", 40, C::Pic18, 32768, 256, 0, 0x03},
    {"PIC18F25K80", 28, C::Pic18, 32768, 1024, 0, 0},
    {"PIC18F26K80", 28, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18F45K80", 40, C::Pic18, 32768, 1024, 0, 0},
    {"PIC18F46K80", 40, C::Pic18, 65536, 1024, 0, 0},
    // PIC18LF..K..
    {"PIC18LF13K22", 20, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18LF14K22", 20, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18LF13K50", 20, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18LF14K50", 20, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18LF23K22", 28, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18LF24K22", 28, C::Pic18, 16384, 256, 0, 0},
    {"PIC18LF25K22", 28, C::Pic18, 32768, 256, 0, 0},
    {"PIC18LF26K22", 28, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18LF43K22", 40, C::Pic18, 8192, 256, 0, 0x03},
    {"PIC18LF44K22", 40, C::Pic18, 16384, 256, 0, 0},
    {"PIC18LF45K22", 40, C::Pic18, 32768, 256, 0, 0},
    {"PIC18LF46K22", 40, C::Pic18, 65536, 1024, 0, 0},
    {"PIC18LF24K50", 28, C::Pic18, 16384, 256, 0, 0x03},
    {"PIC18LF25K50", 28, C::Pic18, 32768, 256, 0, 0x03},
    {"PIC18LF45K50", 40, C::Pic18, 32768, 256, 0, 0x03},
    {"PIC18LF25K80", 28, C::Pic18, 32768, 1024, 0, 0},
    {"PIC18LF46K80", 40, C::Pic18, 65536, 1024, 0, 0},
    // PIC18F..J..
    {"PIC18F24J10", 28, C::Pic18J, 16384, 0, 0, 0},
    {"PIC18F25J10", 28, C::Pic18J, 32768, 0, 0, 0},
    {"PIC18F44J10", 40, C::Pic18J, 16384, 0, 0, 0},
    {"PIC18F45J10", 40, C::Pic18J, 32768, 0, 0, 0},
    {"PIC18F24J11", 28, C::Pic18J, 16384, 0, 0, 0},
    {"PIC18F25J11", 28, C::Pic18J, 32768, 0, 0, 0},
    {"PIC18F26J11", 28, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F46J11", 44, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F24J50", 28, C::Pic18J, 16384, 0, 0, 0},
    {"PIC18F25J50", 28, C::Pic18J, 32768, 0, 0, 0},
    {"PIC18F26J50", 28, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F44J50", 44, C::Pic18J, 16384, 0, 0, 0},
    {"PIC18F45J50", 44, C::Pic18J, 32768, 0, 0, 0},
    {"PIC18F46J50", 44, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F26J53", 28, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F27J53", 28, C::Pic18J, 131072, 0, 0, 0},
    {"PIC18F46J53", 44, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F47J53", 44, C::Pic18J, 131072, 0, 0, 0},
    {"PIC18F27J13", 28, C::Pic18J, 131072, 0, 0, 0},
    {"PIC18F66J60", 64, C::Pic18J, 65536, 0, 0, 0},
    {"PIC18F67J60", 64, C::Pic18J, 131072, 0, 0, 0},
    {"PIC18F97J60", 100, C::Pic18J, 131072, 0, 0, 0},
    // PIC24
    {"PIC24FJ16GA002", 28, C::Pic24F, 5632, 0, 0, 0},
    {"PIC24FJ32GA002", 28, C::Pic24F, 11264, 0, 0, 0},
    {"PIC24FJ48GA002", 28, C::Pic24F, 16512, 0, 0, 0},
    {"PIC24FJ64GA002", 28, C::Pic24F, 22016, 0, 0, 0},
    {"PIC24FJ16GA004", 44, C::Pic24F, 5632, 0, 0, 0},
    {"PIC24FJ32GA004", 44, C::Pic24F, 11264, 0, 0, 0},
    {"PIC24FJ48GA004", 44, C::Pic24F, 16512, 0, 0, 0},
    {"PIC24FJ64GA004", 44, C::Pic24F, 22016, 0, 0, 0},
    {"PIC24FJ32GA102", 28, C::Pic24F, 11264, 0, 0, 0},
    {"PIC24FJ64GA102", 28, C::Pic24F, 22016, 0, 0, 0},
    {"PIC24FJ32GB002", 28, C::Pic24F, 11264, 0, 0, 0},
    {"PIC24FJ64GB002", 28, C::Pic24F, 22016, 0, 0, 0},
    {"PIC24FJ64GB004", 44, C::Pic24F, 22016, 0, 0, 0},
    {"PIC24FJ128GA010", 100, C::Pic24F, 44032, 0, 0, 0},
    {"PIC24FJ128GB106", 64, C::Pic24F, 44032, 0, 0, 0},
    {"PIC24FJ256GA110", 100, C::Pic24F, 87552, 0, 0, 0},
    {"PIC24FJ256GB110", 100, C::Pic24F, 87552, 0, 0, 0},
    {"PIC24F08KA101", 20, C::Pic24K, 2816, 512, 0, 0},
    {"PIC24F16KA101", 20, C::Pic24K, 5632, 512, 0, 0},
    {"PIC24F16KA102", 28, C::Pic24K, 5632, 512, 0, 0},
    // dsPIC30
    {"dsPIC30F1010", 28, C::Dspic30, 2048, 0, 0, 0},
    {"dsPIC30F2010", 28, C::Dspic30, 4096, 1024, 0, 0},
    {"dsPIC30F2011", 18, C::Dspic30, 4096, 0, 0, 0},
    {"dsPIC30F2012", 28, C::Dspic30, 4096, 0, 0, 0},
    {"dsPIC30F2020", 28, C::Dspic30, 4096, 0, 0, 0},
    {"dsPIC30F3010", 28, C::Dspic30, 8192, 1024, 0, 0},
    {"dsPIC30F3011", 40, C::Dspic30, 8192, 1024, 0, 0},
    {"dsPIC30F3012", 18, C::Dspic30, 8192, 1024, 0, 0},
    {"dsPIC30F3013", 28, C::Dspic30, 8192, 1024, 0, 0},
    {"dsPIC30F3014", 40, C::Dspic30, 8192, 1024, 0, 0},
    {"dsPIC30F4011", 40, C::Dspic30, 16384, 1024, 0, 0},
    {"dsPIC30F4012", 28, C::Dspic30, 16384, 1024, 0, 0},
    {"dsPIC30F4013", 40, C::Dspic30, 16384, 1024, 0, 0},
    {"dsPIC30F5011", 64, C::Dspic30, 22528, 1024, 0, 0},
    {"dsPIC30F6010A", 80, C::Dspic30, 49152, 4096, 0, 0},
    {"dsPIC30F6014A", 80, C::Dspic30, 49152, 4096, 0, 0},
    // dsPIC33
    {"dsPIC33FJ06GS101", 18, C::Dspic33, 2048, 0, 0, 0},
    {"dsPIC33FJ12GP201", 18, C::Dspic33, 4096, 0, 0, 0},
    {"dsPIC33FJ12GP202", 28, C::Dspic33, 4096, 0, 0, 0},
    {"dsPIC33FJ16GS502", 28, C::Dspic33, 5632, 0, 0, 0},
    {"dsPIC33FJ32GP202", 28, C::Dspic33, 11264, 0, 0, 0},
    {"dsPIC33FJ32MC202", 28, C::Dspic33, 11264, 0, 0, 0},
    {"dsPIC33FJ64GP202", 28, C::Dspic33, 22016, 0, 0, 0},
    {"dsPIC33FJ64GP802", 28, C::Dspic33, 22016, 0, 0, 0},
    {"dsPIC33FJ64MC802", 28, C::Dspic33, 22016, 0, 0, 0},
    {"dsPIC33FJ128GP202", 28, C::Dspic33, 44032, 0, 0, 0},
    {"dsPIC33FJ128GP802", 28, C::Dspic33, 44032, 0, 0, 0},
    {"dsPIC33FJ128MC802", 28, C::Dspic33, 44032, 0, 0, 0},
    {"dsPIC33FJ32GP204", 44, C::Dspic33, 11264, 0, 0, 0},
    {"dsPIC33FJ128GP804", 44, C::Dspic33, 44032, 0, 0, 0},
    {"dsPIC33FJ128MC706A", 64, C::Dspic33, 44032, 0, 0, 0},
    {"dsPIC33FJ256GP710A", 100, C::Dspic33, 87552, 0, 0, 0},
};

// Starting the reverse search at position 0 leaves index 0 as the one place where a match can
// begin, which makes this a prefix test. Case counts: "pic16f84a" does not start with "PIC16".
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The length check comes first so that b[i] stays in range in the loop. It also keeps a shortened
// name from matching a longer one; NameMatches deals with the trailing A itself.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // toupper is defined for unsigned char values and EOF, so a char that may be negative has to be
  // cast before the call.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// The reference leads to the static table itself, in table order. The table is built during static
// initialization, so a static initializer in another source file must not count on it being
// filled.
const std::vector<DeviceInfo>& AllDevices() { return kDevices; }

// A linear search that ignores case but wants the full name: "pic16f84a" finds its entry, while
// "PIC16F84" gives nullptr because the table lists only PIC16F84A. The pointer refers into the
// static table, so callers must not free it, and it stays valid while the program runs.
const DeviceInfo* FindDevice(const std::string& name) {
  for (const DeviceInfo& device : kDevices)
    if (SameIgnoringCase(device.name, name)) return &device;
  return nullptr;
}

// Sorts by name prefix first, then separates the PIC18 parts by core and by the letter K. The
// tests are a chain of early returns, so their order is part of the rule: a later test relies on
// the earlier ones having failed.
Family FamilyOf(const DeviceInfo& device) {
  const std::string name = device.name;
  if (StartsWith(name, "dsPIC30")) return Family::Dspic30;
  if (StartsWith(name, "dsPIC33")) return Family::Dspic33;
  if (StartsWith(name, "PIC24")) return Family::Pic24;
  if (StartsWith(name, "PIC10")) return Family::Pic10;
  if (StartsWith(name, "PIC12")) return Family::Pic12;
  // This test has to precede the one for PIC16, because a name such as PIC16LF88 starts with both
  // prefixes.
  if (StartsWith(name, "PIC16LF")) return Family::Pic16LF;
  if (StartsWith(name, "PIC16")) return Family::Pic16;
  // The table names that get this far all begin with PIC18. The J parts are recognised by their
  // core, not by a letter in the name.
  if (device.core == C::Pic18J) return Family::Pic18J;
  // The search starts behind the five characters of "PIC18": PIC18F25K22 has its K at index 8,
  // PIC18F2550 has none. PIC24F16KA101 contains a K as well but has already returned above.
  bool has_k = name.find('K', 5) != std::string::npos;
  // Both conditions are needed: PIC18LF2520 has no K and ends as plain PIC18, while PIC18F25K22
  // has no LF and falls to the next test.
  if (StartsWith(name, "PIC18LF") && has_k) return Family::Pic18LFK;
  if (has_k) return Family::Pic18K;
  return Family::Pic18;
}

const char* FamilyName(Family family) {
  // There is no default label, so a compiler that checks enum switches can point out a family
  // added without a name. The empty string after the switch answers a value outside the listed
  // enumerators.
  switch (family) {
    case Family::Pic10:
      return "PIC10";
    case Family::Pic12:
      return "PIC12";
    case Family::Pic16:
      return "PIC16";
    case Family::Pic16LF:
      return "PIC16LF";
    case Family::Pic18:
      return "PIC18";
    case Family::Pic18K:
      return "PIC18F..K..";
    case Family::Pic18LFK:
      return "PIC18LF..K..";
    case Family::Pic18J:
      return "PIC18F..J..";
    case Family::Pic24:
      return "PIC24";
    case Family::Dspic30:
      return "dsPIC30";
    case Family::Dspic33:
      return "dsPIC33";
  }
  return "";
}

// The family decides the list, and for PIC10 and PIC12 the core does as well. Each string returned
// here also stands in FamilySwitches; a new one has to be added there too, or IsFamilySwitch will
// not recognise it.
std::vector<std::string> AcceptedSwitches(const DeviceInfo& device) {
  switch (FamilyOf(device)) {
    case Family::Pic10:
    case Family::Pic12:
      // Midrange-core PIC10/PIC12 parts program like PIC16 parts.
      if (device.core == C::Baseline12) return {"-F10"};
      // PIC12F675 (midrange) and PIC12F1822 (enhanced) get here and take both switches, whereas
      // the baseline PIC12F508 has already returned with -F10 alone.
      return {"-F10", "-F16"};
    case Family::Pic16:
    case Family::Pic16LF:
      return {"-F16"};
    case Family::Pic18:
      return {"-F18"};
    case Family::Pic18K:
      return {"-F18K"};
    case Family::Pic18LFK:
      // Either switch fits an LF part with a K: PIC18LF25K22 accepts both, PIC18F25K22 only -F18K.
      return {"-F18K", "-F18J"};
    case Family::Pic18J:
      // The J parts also accept the plain PIC18 switch. The reverse does not hold: PIC18F2550 is
      // plain PIC18, and its list has no -F18J.
      return {"-F18", "-F18J"};
    case Family::Pic24:
      return {"-F24"};
    case Family::Dspic30:
      return {"-F30"};
    case Family::Dspic33:
      return {"-F33"};
  }
  return {};
}

const std::vector<std::string>& FamilySwitches() {
  // A function-local static is built once, on the first call, so the returned reference stays
  // valid and the function does not depend on initialization order between source files.
  static const std::vector<std::string> switches = {"-F10",  "-F16", "-F18", "-F18K",
                                                    "-F18J", "-F24", "-F30", "-F33"};
  return switches;
}

bool IsFamilySwitch(const std::string& text) {
  const std::vector<std::string>& switches = FamilySwitches();
  // Whole strings are compared and case counts: "-f18" fails, and "-F18" and "-F18K" are separate
  // switches although one begins with the other.
  return std::find(switches.begin(), switches.end(), text) != switches.end();
}

// Lays out the HEX file for the device's core. The order of the add calls matters because
// ProtectionOf names regions by index: program is 0 and, on cores that have a config region,
// config is 1. The list is therefore not sorted by address, and a new region belongs behind
// config.
std::vector<MemoryRegion> RegionsOf(const DeviceInfo& device) {
  std::vector<MemoryRegion> regions;
  auto add = [&regions](const char* name, uint32_t start, uint32_t cells, uint32_t bytes,
                        uint32_t width) {
    // A part without EEPROM gets no EEPROM region, so MemoryFromHex rejects HEX bytes at those
    // addresses. As eeprom is added last, leaving it out shifts no other index.
    if (cells == 0) return;
    MemoryRegion region;
    region.name = name;
    // The start is a byte address in the HEX file, whereas cells is a count of cells: 1024 cells
    // of 2 bytes from address 0 cover 0x000 to 0x7FF.
    region.hex_start = start;
    region.cells = cells;
    region.bytes_per_cell = bytes;
    region.width_bits = width;
    regions.push_back(region);
  };
  // The table gives EEPROM sizes in bytes, but on the 24-bit cores a cell holds a 16-bit word,
  // hence the division by two.
  const uint32_t eeprom_words_24 = device.eeprom_bytes / 2;
  // EEPROM ends just below program address 0x800000, and a HEX address is twice the program
  // address. With 1024 bytes the start is 2 * 0x7FFC00 = 0xFFF800, and 512 cells of 4 bytes end at
  // 0x1000000, which is 2 * 0x800000.
  const uint32_t eeprom_start_24 = 2 * (0x800000u - device.eeprom_bytes);
  switch (device.core) {
    case C::Baseline12:
      add("program", 0, device.flash, 2, 12);
      // Word address 0xFFF becomes HEX byte 0x1FFE. The largest baseline flash in the table, 2048
      // words, ends at 0x1000, which leaves room below for the id cells.
      add("config", 2 * 0xFFF, 1, 2, 12);
      // These four cells follow the flash directly, so their place depends on its size: with 512
      // words they start at HEX 0x400.
      add("id", 2 * device.flash, 4, 2, 12);
      break;
    case C::Midrange14:
      add("program", 0, device.flash, 2, 14);
      // Seven cells precede the first config word, which is cell 7 at HEX 0x400E; a second config
      // word takes cell 8. The largest midrange flash in the table, 8192 words, ends right where
      // this region starts, at HEX 0x4000.
      add("config", 2 * 0x2000, 7 + device.config_words, 2, 14);
      // An EEPROM byte occupies two HEX bytes, of which the upper one carries nothing: byte 3 lies
      // at HEX 0x4206.
      add("eeprom", 2 * 0x2100, device.eeprom_bytes, 2, 8);
      break;
    case C::Enhanced14:
      add("program", 0, device.flash, 2, 14);
      // The same arrangement as on the midrange core, moved up to word 0x8000, so that the first
      // config word is cell 7 at HEX 0x1000E.
      add("config", 2 * 0x8000, 7 + device.config_words, 2, 14);
      add("eeprom", 2 * 0xF000, device.eeprom_bytes, 2, 8);
      break;
    case C::Pic18:
      // Flash is counted in bytes on this core, so a cell is one HEX byte and addresses are not
      // doubled.
      add("program", 0, device.flash, 1, 8);
      add("config", 0x300000, 14, 1, 8);
      // This region has a lower address than config but is added after it, which keeps config at
      // index 1.
      add("id", 0x200000, 8, 1, 8);
      add("eeprom", 0xF00000, device.eeprom_bytes, 1, 8);
      break;
    case C::Pic18J:
      // There is no config region because the configuration lies in the last bytes of flash, where
      // ProtectionOf looks for it. It is loaded, compared and blanked along with the program.
      add("program", 0, device.flash, 1, 8);
      break;
    case C::Pic24F:
      // An instruction word spans two program addresses and thus four HEX bytes, the fourth being
      // the phantom byte: 5632 words cover 22528 HEX bytes. The configuration lies at the end of
      // flash, so it needs no region.
      add("program", 0, device.flash, 4, 24);
      break;
    case C::Pic24K:
      add("program", 0, device.flash, 4, 24);
      // Neighbouring registers are two program addresses apart, so cell 2 is 0xF80004, or HEX
      // 0x1F00008. With a width of 16, the upper two HEX bytes of a cell are ignored on loading
      // and written as zero.
      add("config", 2 * 0xF80000, 9, 4, 16);
      add("eeprom", eeprom_start_24, eeprom_words_24, 4, 16);
      break;
    case C::Dspic30:
      add("program", 0, device.flash, 4, 24);
      add("config", 2 * 0xF80000, 7, 4, 16);
      add("eeprom", eeprom_start_24, eeprom_words_24, 4, 16);
      break;
    case C::Dspic33:
      add("program", 0, device.flash, 4, 24);
      // With a width of 8, only the lowest of a cell's four HEX bytes is kept: a file that stores
      // FF FF 00 00 for a register loads as 0xFF.
      add("config", 2 * 0xF80000, 12, 4, 8);
      break;
  }
  return regions;
}

// Tells ProtectionBitsActive which bits to test; a cleared bit under the mask means protected. The
// region is an index into the RegionsOf list and the cell an index within that region, neither of
// them a HEX address, so a change to the layout there has to be matched here.
ProtectionBits ProtectionOf(const DeviceInfo& device) {
  ProtectionBits bits;
  auto mask_or = [&device](uint32_t fallback) {
    // A zero in the table selects the core's default: PIC12F508 gets 0x008, while PIC12F510 brings
    // its own 0x010. Cores whose case below does not call mask_or ignore the table's mask.
    return device.cp_mask ? device.cp_mask : fallback;
  };
  switch (device.core) {
    case C::Baseline12:
      bits = {1, 0, mask_or(0x008)};
      break;
    case C::Midrange14:
      // Cell 7 is word 0x2007, behind the seven cells that open the region. The mask may span
      // several bits, as 0x3030 does for PIC16F877.
      bits = {1, 7, mask_or(0x2000)};
      break;
    case C::Enhanced14:
      bits = {1, 7, mask_or(0x0080)};
      break;
    case C::Pic18:
      // Cell 8 is address 0x300008. The default mask covers four bits; entries such as PIC18F1220
      // narrow it to 0x03, so that zeros in bits 2 and 3 do not count as protection.
      bits = {1, 8, mask_or(0x0F)};
      break;  // CONFIG5L
    case C::Pic18J:
      // Counted back from the end of flash, in bytes: with 65536 bytes this is cell 65529, address
      // 0xFFF9. The region is 0 because the configuration is part of program memory.
      bits = {0, device.flash - 7, 0x04};
      break;  // CONFIG1H, CP0
    case C::Pic24F:
      // Cells are instruction words here, so this is the last word of flash: with 22016 words it
      // is cell 22015, at HEX 0x157FC.
      bits = {0, device.flash - 1, 0x2000};
      break;  // CW1, GCP
    case C::Pic24K:
      bits = {1, 2, 0x02};
      break;  // FGS
    case C::Dspic30:
      // On this core the register is cell 5, program address 0xF8000A; the PIC24K and dsPIC33
      // cases use cell 2, so the index cannot be shared.
      bits = {1, 5, 0x02};
      break;  // FGS, GCP
    case C::Dspic33:
      bits = {1, 2, 0x02};
      break;  // FGS
  }
  return bits;
}

// The match works one way: a PIC16F628A satisfies a request for PIC16F628, but a PIC16F628 does
// not satisfy a request for PIC16F628A. FindDevice has no such leniency, and those two names have
// separate entries with different protection masks.
bool NameMatches(const DeviceInfo& device, const std::string& requested) {
  const std::string name = device.name;
  if (SameIgnoringCase(name, requested)) return true;
  // The empty test has to come first, since back() is undefined on an empty string. Just one
  // trailing A is dropped, and the remainder must equal the request apart from case.
  return !name.empty() && (name.back() == 'A' || name.back() == 'a') &&
         SameIgnoringCase(name.substr(0, name.size() - 1), requested);
}

}  // namespace vorlax_sim
