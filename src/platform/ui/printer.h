#pragma once
// The program's current printer: one application-wide object, the system's default
// printer until a set-up dialog confirms another. Every print job uses it.
class QPrinter;

QPrinter& CurrentPrinter();
