package com.korvane.vellumet.tools;

/**
 * How every helper tool ends a run. The program judges a run by the printed
 * text alone, so a failure prints one line holding "Exception" and exits
 * with status 1; a {@link ToolFailure} carries a message meant for the user
 * as it stands, any other error is shown with its type.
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
            fail(e.getMessage());
        } catch (Exception e) {
            fail(e.toString());
        }
    }

    private static void fail(String message) {
        System.out.println("Exception: " + message);
        System.out.flush();
        System.exit(1);
    }
}
