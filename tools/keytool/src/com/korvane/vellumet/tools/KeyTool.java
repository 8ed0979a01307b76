package com.korvane.vellumet.tools;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.Charset;
import java.security.Key;
import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.UnrecoverableKeyException;
import java.text.SimpleDateFormat;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Date;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Creates key stores, lists their keys and checks key passwords for the
 * program. The program reads nothing but the text printed here: a failure
 * always prints a line containing "Exception" and a success never does, so
 * nothing the user typed (names, paths, aliases) is echoed on success.
 *
 * <pre>
 * -genkey -v -keystore FILE -alias NAME -keyalg RSA -keysize 2048 -validity DAYS
 *         -keypass PASS -storepass PASS -dname "CN = a OU = b O = c L = d ST = e C = f "
 * -list -keystore FILE -storepass PASS
 * -keypasswd -alias NAME -keypass PASS -new PASS -storepass PASS -keystore FILE
 * </pre>
 *
 * Every password option can be given as "-keypass:env VARIABLE" instead,
 * naming an environment variable that holds it. When the store or the key
 * cannot be opened the exit status says why (see the STATUS_ constants).
 */
public final class KeyTool {
    /** The child keytool reads the passwords from here, so they never show in a process list. */
    private static final String STORE_PASS_VARIABLE = "VELLUMET_KEYTOOL_STOREPASS";
    private static final String KEY_PASS_VARIABLE = "VELLUMET_KEYTOOL_KEYPASS";

    static final int STATUS_MISSING_STORE = 2;
    static final int STATUS_NOT_A_STORE = 3;
    static final int STATUS_WRONG_STORE_PASSWORD = 4;
    static final int STATUS_NO_SUCH_KEY = 5;
    static final int STATUS_WRONG_KEY_PASSWORD = 6;

    private KeyTool() {
    }

    public static void main(String[] args) {
        ToolMain.run(args, KeyTool::run);
    }

    private static void run(String[] args) throws Exception {
        if (args.length == 0)
            throw new ToolFailure("no command given; expected -genkey, -list or -keypasswd");
        Options options = Options.parse(args);
        switch (args[0]) {
        case "-genkey":
            createKey(options);
            break;
        case "-list":
            listKeys(options);
            break;
        case "-keypasswd":
            checkKeyPassword(options);
            break;
        default:
            throw new ToolFailure("unknown command " + args[0]);
        }
    }

    private static void createKey(Options options) throws Exception {
        options.allowOnly("-v", "-keystore", "-alias", "-keyalg", "-keysize", "-validity", "-keypass",
                "-storepass", "-dname");
        File store = new File(options.required("-keystore"));
        String storePassword = options.secret("-storepass");
        String keyPassword = options.secret("-keypass");
        String dname = DistinguishedName.toX500(options.required("-dname"));
        if (dname.isEmpty())
            throw new ToolFailure("the distinguished name holds no value");

        File folder = store.getAbsoluteFile().getParentFile();
        if (folder != null && !folder.isDirectory() && !folder.mkdirs())
            throw new ToolFailure("the folder of the key store cannot be created");

        List<String> command = new ArrayList<>();
        command.add(keytoolProgram());
        // English messages whatever the user's locale, so a failure reads the same everywhere.
        command.add("-J-Duser.language=en");
        command.add("-J-Duser.country=US");
        command.add("-genkeypair");
        command.add("-keystore");
        command.add(store.getPath());
        command.add("-storetype");
        command.add("PKCS12");
        command.add("-alias");
        command.add(options.required("-alias"));
        command.add("-keyalg");
        command.add(options.required("-keyalg"));
        command.add("-keysize");
        command.add(options.required("-keysize"));
        command.add("-validity");
        command.add(options.required("-validity"));
        command.add("-dname");
        command.add(dname);
        command.add("-storepass:env");
        command.add(STORE_PASS_VARIABLE);
        command.add("-keypass:env");
        command.add(KEY_PASS_VARIABLE);

        Map<String, String> environment = new HashMap<>();
        environment.put(STORE_PASS_VARIABLE, storePassword);
        environment.put(KEY_PASS_VARIABLE, keyPassword);
        ProcessResult result = runProcess(command, environment);
        if (result.exitCode != 0 || !store.isFile())
            throw new ToolFailure("keytool could not create the key store: " + result.output.trim());
        System.out.println("Key store created with one key.");
    }

    private static void listKeys(Options options) throws Exception {
        options.allowOnly("-keystore", "-storepass");
        KeyStore store = loadStore(options.required("-keystore"), options.secret("-storepass"));
        List<String> aliases = Collections.list(store.aliases());
        // The caller takes the text up to the first comma of a line as an
        // alias, so only the entry lines may hold a comma.
        System.out.println("Keystore type: " + store.getType());
        System.out.println("Your keystore contains " + aliases.size()
                + (aliases.size() == 1 ? " entry" : " entries"));
        SimpleDateFormat day = new SimpleDateFormat("yyyy-MM-dd");
        for (String alias : aliases) {
            Date created = store.getCreationDate(alias);
            String kind = store.isKeyEntry(alias) ? "PrivateKeyEntry" : "trustedCertEntry";
            System.out.println(alias + ", " + (created == null ? "" : day.format(created)) + ", " + kind + ",");
        }
    }

    private static void checkKeyPassword(Options options) throws Exception {
        options.allowOnly("-alias", "-keypass", "-new", "-storepass", "-keystore");
        String alias = options.required("-alias");
        String keyPassword = options.secret("-keypass");
        // The program only ever sets a key's password to itself to prove it
        // is right; anything else would be a real change this tool does not make.
        if (!keyPassword.equals(options.secret("-new")))
            throw new ToolFailure("changing a key password is not supported");
        KeyStore store = loadStore(options.required("-keystore"), options.secret("-storepass"));
        if (!store.containsAlias(alias))
            throw new ToolFailure("the key store holds no key named " + alias, STATUS_NO_SUCH_KEY);
        Key key;
        try {
            key = store.getKey(alias, keyPassword.toCharArray());
        } catch (UnrecoverableKeyException e) {
            throw new ToolFailure("the password of the key " + alias + " is wrong", STATUS_WRONG_KEY_PASSWORD);
        }
        if (key == null)
            throw new ToolFailure("the entry " + alias + " holds no private key", STATUS_NO_SUCH_KEY);
        System.out.println("The key password is right.");
    }

    private static KeyStore loadStore(String path, String password) throws Exception {
        File file = new File(path);
        if (!file.isFile())
            throw new ToolFailure("the key store file does not exist", STATUS_MISSING_STORE);
        // Detects the store's format (PKCS12 or the older JKS) by itself.
        try {
            return KeyStore.getInstance(file, password.toCharArray());
        } catch (KeyStoreException e) {
            throw new ToolFailure("the file is not a key store", STATUS_NOT_A_STORE);
        } catch (IOException e) {
            // Both formats report a wrong password as an unreadable store
            // whose cause is an unrecoverable key; anything else is damage.
            if (e.getCause() instanceof UnrecoverableKeyException)
                throw new ToolFailure("the key store password is wrong", STATUS_WRONG_STORE_PASSWORD);
            if (!file.canRead())
                throw new ToolFailure("the key store file cannot be read", STATUS_MISSING_STORE);
            throw new ToolFailure("the file is not a key store or is damaged", STATUS_NOT_A_STORE);
        }
    }

    private static String keytoolProgram() throws ToolFailure {
        String home = System.getProperty("java.home");
        boolean windows = System.getProperty("os.name", "").toLowerCase().startsWith("windows");
        File program = new File(new File(home, "bin"), windows ? "keytool.exe" : "keytool");
        if (!program.isFile())
            throw new ToolFailure("the Java runtime has no keytool");
        return program.getPath();
    }

    private static ProcessResult runProcess(List<String> command, Map<String, String> environment)
            throws IOException, InterruptedException {
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.environment().putAll(environment);
        builder.redirectErrorStream(true);
        Process process = builder.start();
        // End-of-file instead of a prompt nobody can answer.
        process.getOutputStream().close();
        ByteArrayOutputStream collected = new ByteArrayOutputStream();
        try (InputStream in = process.getInputStream()) {
            in.transferTo(collected);
        }
        int exitCode = process.waitFor();
        return new ProcessResult(exitCode, collected.toString(Charset.defaultCharset()));
    }

    private static final class ProcessResult {
        final int exitCode;
        final String output;

        ProcessResult(int exitCode, String output) {
            this.exitCode = exitCode;
            this.output = output;
        }
    }

    /** The command's options: flags stand alone, every other option takes the next argument. */
    private static final class Options {
        private static final List<String> FLAGS = List.of("-v");
        private final Map<String, String> values = new HashMap<>();

        static Options parse(String[] args) throws ToolFailure {
            Options options = new Options();
            for (int i = 1; i < args.length; i++) {
                String name = args[i];
                if (!name.startsWith("-"))
                    throw new ToolFailure("unexpected argument " + name);
                if (FLAGS.contains(name)) {
                    options.values.put(name, "");
                    continue;
                }
                if (i + 1 >= args.length)
                    throw new ToolFailure("the option " + name + " needs a value");
                if (options.values.put(name, args[++i]) != null)
                    throw new ToolFailure("the option " + name + " is given twice");
            }
            return options;
        }

        void allowOnly(String... names) throws ToolFailure {
            List<String> allowed = List.of(names);
            for (String name : values.keySet())
                if (!allowed.contains(name.replaceFirst(":env$", "")))
                    throw new ToolFailure("the option " + name + " is not accepted here");
        }

        /** A password option, given as itself or as NAME:env. */
        String secret(String name) throws ToolFailure {
            String value = ToolMain.secret(name, values.get(name), values.get(name + ":env"));
            if (value == null)
                throw new ToolFailure("the option " + name + " is missing");
            return value;
        }

        String required(String name) throws ToolFailure {
            String value = values.get(name);
            if (value == null)
                throw new ToolFailure("the option " + name + " is missing");
            return value;
        }
    }
}
