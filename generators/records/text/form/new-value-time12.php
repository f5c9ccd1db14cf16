<?php
time12({{DEFAULT_LITERAL}})
