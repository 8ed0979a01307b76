#pragma once

// The key under which every app template's code file is enciphered. The
// template build reads it from this line, so the program and the shipped
// templates cannot drift apart.
inline constexpr char TemplateCipherKey[] = "Vm#Tess4r0!";
