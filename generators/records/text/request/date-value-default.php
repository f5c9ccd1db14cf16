<?php
parseMySQLDate({{DEFAULT}}, {{DEFAULT}})
