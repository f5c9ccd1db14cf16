<?php
Request::lookup({{FIELD}}, {{DEFAULT}})
