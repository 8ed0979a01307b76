package com.korvane.vellumet.tools;

/**
 * The probe the program starts to learn whether a usable Java runtime is on
 * the search path. Being compiled for Java 11, a runtime that is too old
 * refuses to load this class with UnsupportedClassVersionError, which is
 * exactly what the caller looks for; a runtime that loads it just reports
 * itself.
 */
public final class FindJava {
    private FindJava() {
    }

    public static void main(String[] args) {
        System.out.println("Java " + System.getProperty("java.version") + " ("
                + System.getProperty("java.vendor") + ") in " + System.getProperty("java.home"));
    }
}
