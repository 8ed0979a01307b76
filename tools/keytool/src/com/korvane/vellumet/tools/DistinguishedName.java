package com.korvane.vellumet.tools;

import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Turns the program's blank-separated name ("CN = a OU = b O = c L = d ST = e C = f ")
 * into an X.500 name keytool accepts ("CN=a, OU=b, O=c, L=d, ST=e, C=f").
 * The six labels always come in this order; a field may be empty and is then
 * left out, and a value may hold any character, commas included.
 */
final class DistinguishedName {
    private static final String[] LABELS = {"CN", "OU", "O", "L", "ST", "C"};
    // Lazy groups take the first split that fits the fixed sequence of labels.
    private static final Pattern FORM = Pattern.compile(
            "CN = (.*?) OU = (.*?) O = (.*?) L = (.*?) ST = (.*?) C = (.*?) ?", Pattern.DOTALL);
    private static final String SPECIAL = ",=+<>#;\"\\";

    private DistinguishedName() {
    }

    static String toX500(String text) throws ToolFailure {
        Matcher matcher = FORM.matcher(text);
        if (!matcher.matches())
            throw new ToolFailure("the distinguished name is not of the form CN = ... OU = ... O = ... L = ... ST = ... C = ...");
        StringBuilder name = new StringBuilder();
        for (int i = 0; i < LABELS.length; i++) {
            String value = matcher.group(i + 1).trim();
            if (value.isEmpty())
                continue;
            if (name.length() > 0)
                name.append(", ");
            name.append(LABELS[i]).append('=').append(escape(value));
        }
        return name.toString();
    }

    private static String escape(String value) {
        StringBuilder escaped = new StringBuilder(value.length() + 8);
        for (int i = 0; i < value.length(); i++) {
            char c = value.charAt(i);
            if (SPECIAL.indexOf(c) >= 0)
                escaped.append('\\');
            escaped.append(c);
        }
        return escaped.toString();
    }
}
