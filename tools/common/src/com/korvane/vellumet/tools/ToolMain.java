package com.korvane.vellumet.tools;

/**
 * How every helper tool ends a run. A failure prints one line holding
 * "Exception" and exits with a non-zero status (1 unless a
 * {@link ToolFailure} names another); a {@link ToolFailure} carries a
 * message meant for the user as it stands, any other error is shown with
 * its type.
 */
final class ToolMain {
    /** The work of one tool run. */
    interface Body {
        void run(String[] args) throws Exception;
    }

    private ToolMain() {
    }

    static void run(String[] args, Body body) {
        try {
            body.run(args);
        } catch (ToolFailure e) {
            fail(e.getMessage(), e.status);
        } catch (Exception e) {
            fail(e.toString(), 1);
        }
    }

    /**
     * A password given as "-NAME VALUE" or, so that it never shows in a
     * process list, as "-NAME:env VARIABLE"; null when neither is given.
     */
    static String secret(String option, String value, String variable) throws ToolFailure {
        if (value != null && variable != null)
            throw new ToolFailure("the options " + option + " and " + option + ":env are both given");
        if (variable == null)
            return value;
        String secret = System.getenv(variable);
        if (secret == null)
            throw new ToolFailure("the environment variable named by " + option + ":env is not set");
        return secret;
    }

    private static void fail(String message, int status) {
        System.out.println("Exception: " + message);
        System.out.flush();
        System.exit(status);
    }
}
